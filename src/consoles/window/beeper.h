#pragma once
// Plays the beep on the default audio device, opened at the first beep; with
// no audio the beep is silent.
#include <cstdint>

namespace numerov {

class Beeper {
public:
    Beeper() = default;
    ~Beeper();
    Beeper(const Beeper&) = delete;
    Beeper& operator=(const Beeper&) = delete;

    void beep();

private:
    std::uint32_t m_device = 0;  // an SDL_AudioDeviceID; 0 for none
    bool m_tried = false;
};

}  // namespace numerov
