#pragma once
// A console in front of another that saves the screen as a PNG each time a
// plot is finished (--screens DIR), in any console: in the window's shape,
// and raw beside it when asked (png_file.h). Everything else goes to
// the console behind it unchanged.
#include <string>
#include <string_view>

#include "consoles/forwarding_console.h"
#include "screen/screen_model.h"

namespace numerov {

// The name of the `sequence`-th picture of a folder (1 ... last_sequence):
// the sequence in four digits first, so that the names sort in the order
// drawn, then the calculation and the plot, e.g.
// "numerov-0001-calc01-radial-zoom1.png", "numerov-0003-calc01-density.png".
// A zoom factor is written in its shortest form ("zoom2.5").
constexpr int last_sequence = 9999;
std::string plot_picture_name(int sequence, const FinishedPlot& plot);

// The highest sequence number of the pictures already in `folder` (regular
// files named "numerov-NNNN-....png", four digits), 0 when there are none: a
// new run goes on after it. Each name is claimed when the picture is saved,
// so that no picture replaces another, not even one of a run beside it.
int last_picture_sequence(const std::string& folder);

class ScreensRecorder final : public ForwardingConsole {
public:
    // `screen` and `inner` must outlive the recorder. `folder` is where the
    // pictures go; it is not created. The numbers go on after the pictures
    // already there.
    ScreensRecorder(Console& inner, const ScreenModel& screen, std::string folder);

    // A picture that cannot be written (or finds every number up to
    // last_sequence taken) is reported in one line on standard error, the
    // folder's name made printable, and the run goes on; this tells whether
    // that happened.
    bool failed() const { return m_failures > 0; }

    // The line for standard error that says how many pictures were saved and
    // where, from the first name to the last, with its line end; empty when
    // none was. Said once the console is put away, so that it stays in view.
    std::string where_pictures_went() const;

    void plot_finished(const FinishedPlot& plot) override;


private:
    const ScreenModel& m_screen;
    std::string m_folder;
    int m_sequence = 0;
    int m_written = 0;
    std::string m_first_written;
    std::string m_last_written;
    int m_failures = 0;
};

}  // namespace numerov
