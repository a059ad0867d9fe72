#include "frame/CueSound.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <alsa/error.h>
#include <canberra.h>

#include <cstring>

namespace portena {

namespace {

// Every cue plays under this id, so that a new cue can cut off the one before.
constexpr std::uint32_t CueSoundId = 1;

// The sound theme libcanberra uses unless the desktop names another.
constexpr const char* SoundTheme = "freedesktop";

bool ThemeHasEvent(const QString& eventId) {
    QStringList roots{QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)};
    roots << QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    const QString theme = QStringLiteral("/sounds/") + QLatin1String(SoundTheme);
    for (const QString& root : roots) {
        for (const char* sub : {"/stereo/", "/"}) {
            for (const char* suffix : {".oga", ".ogg", ".wav"}) {
                if (QFileInfo::exists(root + theme + QLatin1String(sub) + eventId +
                                      QLatin1String(suffix))) {
                    return true;
                }
            }
        }
    }
    return false;
}

// ALSA reports every failure to open a device on standard error, eight lines per cue on a machine
// without a sound card. Without a sound device a cue is silence and says nothing.
void IgnoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                     const char* /*format*/, ...) {}

// The one canberra context of the program, made on the first cue: creating it, and opening
// the sound driver, is kept away from start-up.
class TSoundContext {
public:
    ~TSoundContext() {
        if (context_ != nullptr) {
            ca_context_destroy(context_);
        }
    }

    ca_context* Get() {
        if (context_ == nullptr && !failed_) {
            // Before canberra loads its ALSA driver, which shares this process's ALSA library.
            snd_lib_error_set_handler(IgnoreAlsaError);
            if (ca_context_create(&context_) != CA_SUCCESS) {
                context_ = nullptr;
                failed_ = true;
            } else {
                ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "ポルテナ",
                                        CA_PROP_APPLICATION_ID, "portena", nullptr);
            }
        }
        return context_;
    }

private:
    ca_context* context_ = nullptr;
    bool failed_ = false;
};

TSoundContext& Sounds() {
    static TSoundContext sounds;
    return sounds;
}

} // namespace

QStringList SoundEventsFor(const char* alias) {
    if (std::strcmp(alias, "SystemQuestion") == 0) {
        return {QStringLiteral("dialog-question"), QStringLiteral("window-question")};
    }
    if (std::strcmp(alias, "SystemDefault") == 0) {
        return {QStringLiteral("bell")};
    }
    return {};
}

TSoundChoice ChooseSound(const char* alias) {
    for (const QString& eventId : SoundEventsFor(alias)) {
        if (ThemeHasEvent(eventId)) {
            return {eventId, {}};
        }
    }
    const QString file = QString::fromLatin1(alias);
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        return {{}, QFileInfo(file).absoluteFilePath()};
    }
    return {QStringLiteral("bell"), {}};
}

void PlayDesktopSound(const char* alias) {
    ca_context* context = Sounds().Get();
    if (context == nullptr) {
        return;
    }
    const TSoundChoice choice = ChooseSound(alias);
    ca_context_cancel(context, CueSoundId);
    if (!choice.FileName.isEmpty()) {
        const QByteArray file = QFile::encodeName(choice.FileName);
        ca_context_play(context, CueSoundId, CA_PROP_MEDIA_FILENAME, file.constData(),
                        CA_PROP_EVENT_DESCRIPTION, alias, nullptr);
    } else {
        const QByteArray eventId = choice.EventId.toLatin1();
        ca_context_play(context, CueSoundId, CA_PROP_EVENT_ID, eventId.constData(),
                        CA_PROP_EVENT_DESCRIPTION, alias, nullptr);
    }
}

} // namespace portena
