#!/usr/bin/env bash
# The sound checks of test_sound.sh through PipeWire's PulseAudio service.
SOUND_SERVER=pipewire exec bash "$(dirname "$0")/test_sound.sh" "$@"
