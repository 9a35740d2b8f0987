// The sound output on a PulseAudio server (or PipeWire's PulseAudio service), through libpulse.
#pragma once

#include "platform/sound/sound_output.h"

namespace tarvos::platform {

// Each output it makes is a connection of its own with one playback stream on the default sink.
SoundOutputFactory pulseOutputs();

} // namespace tarvos::platform
