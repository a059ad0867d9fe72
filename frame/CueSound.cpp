#include "frame/CueSound.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <alsa/error.h>
#include <canberra.h>
#include <dlfcn.h>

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

// libcanberra and ALSA, loaded by name at the first cue. Linked to the program, they and the
// codecs they bring were loaded at every start, before the window showed, for a sound that may
// never be asked for. The package depends on both libraries as the linker would have it.
struct TCanberra {
    decltype(&ca_context_create) Create = nullptr;
    decltype(&ca_context_destroy) Destroy = nullptr;
    decltype(&ca_context_change_props) ChangeProps = nullptr;
    decltype(&ca_context_play) Play = nullptr;
    decltype(&ca_context_cancel) Cancel = nullptr;

    // Without libcanberra a cue is silence. The libraries stay loaded to the end.
    bool Load() {
        // Before canberra loads its ALSA driver, which shares this instance of the ALSA library.
        if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL); alsa != nullptr) {
            decltype(&snd_lib_error_set_handler) setErrorHandler = nullptr;
            Bind(alsa, setErrorHandler, "snd_lib_error_set_handler");
            if (setErrorHandler != nullptr) {
                setErrorHandler(IgnoreAlsaError);
            }
        }
        void* canberra = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (canberra == nullptr) {
            return false;
        }
        Bind(canberra, Create, "ca_context_create");
        Bind(canberra, Destroy, "ca_context_destroy");
        Bind(canberra, ChangeProps, "ca_context_change_props");
        Bind(canberra, Play, "ca_context_play");
        Bind(canberra, Cancel, "ca_context_cancel");
        return Create != nullptr && Destroy != nullptr && ChangeProps != nullptr &&
               Play != nullptr && Cancel != nullptr;
    }

private:
    template <class TFunction>
    static void Bind(void* library, TFunction& function, const char* name) {
        function = reinterpret_cast<TFunction>(dlsym(library, name));
    }
};

// The one canberra context of the program, made on the first cue: loading the libraries,
// creating the context and opening the sound driver are kept away from start-up.
class TSoundContext {
public:
    ~TSoundContext() {
        if (context_ != nullptr) {
            canberra_.Destroy(context_);
        }
    }

    // Null when no cue can play.
    ca_context* Get() {
        if (context_ == nullptr && !failed_) {
            if (!canberra_.Load() || canberra_.Create(&context_) != CA_SUCCESS) {
                context_ = nullptr;
                failed_ = true;
            } else {
                canberra_.ChangeProps(context_, CA_PROP_APPLICATION_NAME, "ポルテナ",
                                      CA_PROP_APPLICATION_ID, "portena", nullptr);
            }
        }
        return context_;
    }

    const TCanberra& Canberra() const { return canberra_; }

private:
    TCanberra canberra_;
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
    TSoundContext& sounds = Sounds();
    ca_context* context = sounds.Get();
    if (context == nullptr) {
        return;
    }
    const TCanberra& canberra = sounds.Canberra();
    const TSoundChoice choice = ChooseSound(alias);
    canberra.Cancel(context, CueSoundId);
    if (!choice.FileName.isEmpty()) {
        const QByteArray file = QFile::encodeName(choice.FileName);
        canberra.Play(context, CueSoundId, CA_PROP_MEDIA_FILENAME, file.constData(),
                      CA_PROP_EVENT_DESCRIPTION, alias, nullptr);
    } else {
        const QByteArray eventId = choice.EventId.toLatin1();
        canberra.Play(context, CueSoundId, CA_PROP_EVENT_ID, eventId.constData(),
                      CA_PROP_EVENT_DESCRIPTION, alias, nullptr);
    }
}

} // namespace portena
