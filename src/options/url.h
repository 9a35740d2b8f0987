// Opens a web address in the desktop's browser.
#pragma once

#include <QString>

namespace tarvos {

namespace platform {
class Shell;
}

// The maker's web site, opened by the about box's site button.
inline constexpr char tolviksite[] = "https://www.tolvik-slots.example/";

// Hands the address to the desktop (never to a command line), with the busy pointer while the
// desktop takes the request and the default arrow afterwards.
void ExecuteLink(platform::Shell &shell, const QString &address);

} // namespace tarvos
