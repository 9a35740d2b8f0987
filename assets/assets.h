// The resource library of the built-in pictures and sounds.
#pragma once

namespace tarvos::assets {

// Makes sure the built-in resources are registered. They register themselves when the program starts;
// calling this as well is harmless and keeps a program that links the library in an unusual way working.
void init();

} // namespace tarvos::assets
