#pragma once

#include <QString>
#include <QStringList>

namespace portena {

// Plays a cue alias through libcanberra without waiting; a cue still playing is cut off.
// Without a sound device or theme nothing is heard and nothing is reported.
void PlayDesktopSound(const char* alias);

// The theme's event names for an alias, in the order they are tried.
QStringList SoundEventsFor(const char* alias);

// What PlayDesktopSound asks libcanberra for: the first event of SoundEventsFor that the sound
// theme has; otherwise the alias as a sound file when that file exists; otherwise "bell".
struct TSoundChoice {
    QString EventId;  // set when a theme event plays
    QString FileName; // set when the alias plays as a file
};
TSoundChoice ChooseSound(const char* alias);

} // namespace portena
