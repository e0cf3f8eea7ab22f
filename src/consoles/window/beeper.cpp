#include "consoles/window/beeper.h"

#include <SDL.h>

#include <vector>

#include "consoles/window/beep_sound.h"

namespace numerov {

Beeper::~Beeper() {
    if (m_device != 0) SDL_CloseAudioDevice(m_device);
}

void Beeper::beep() {
    if (!m_tried) {
        m_tried = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            SDL_AudioSpec wanted{};
            wanted.freq = beep_rate_hz;
            wanted.format = AUDIO_S16SYS;
            wanted.channels = 1;
            wanted.samples = 1024;
            // No changes allowed: SDL converts from this format to the device's.
            m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
            if (m_device != 0) SDL_PauseAudioDevice(m_device, 0);
        }
    }
    if (m_device == 0) return;
    // Beeps asked for faster than they sound are merged.
    if (SDL_GetQueuedAudioSize(m_device) > beep_length_samples * sizeof(std::int16_t) / 2) return;
    const std::vector<std::int16_t> samples = beep_samples();
    SDL_QueueAudio(m_device, samples.data(), static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
}

}  // namespace numerov
