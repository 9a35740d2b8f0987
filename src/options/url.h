// Opens a web address in the desktop's browser.
#pragma once

#include <QString>

class QWidget;

namespace tarvos {

namespace platform {
class MessageBoxes;
class Shell;
} // namespace platform

// The maker's web site, opened by the about box's site button.
inline constexpr char tolviksite[] = "https://www.tolvik-slots.example/";

// Hands the address to the desktop (never to a command line), with the busy pointer while the
// desktop takes the request and the default arrow afterwards. A request that fails is reported once in
// a plain box over `parent` (with no owner when `parent` has gone by then): at once when nothing could
// take it, or when the desktop's opener ends with an error, which may be after this has returned.
void ExecuteLink(platform::Shell &shell, platform::MessageBoxes &messages, QWidget *parent,
                 const QString &address);

} // namespace tarvos
