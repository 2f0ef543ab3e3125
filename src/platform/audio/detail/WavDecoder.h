// Reading the game's WAV cues into the format of the open sound device. Platform-internal:
// includes SDL.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>

#include "VoiceMixer.h"

namespace detail {

// The WAV file in the device's format (16-bit samples, its rate and channels), with the
// stretch that is heard found; nothing when it cannot be read or converted.
std::shared_ptr<TDecodedSound> DecodeWav(std::span<const std::uint8_t> WavFile, const SDL_AudioSpec& Device);

}  // namespace detail
