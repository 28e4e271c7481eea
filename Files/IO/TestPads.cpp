/*
 * Plays a list of scripted controller events into virtual gamepads, one frame per input update.
 * The script is parsed whole on the first update; a cursor then walks the events beside a frame
 * counter and applies those whose frame equals it. The cursor only moves forward, so playback
 * depends on the parser rejecting frames that decrease. Quitting detaches the pads and resets this
 * state, so a later update starts again from frame 0.
 */
#include "Files/IO/TestPads.h"

#include "Files/Support/Console.h"
#include "Files/Support/TestSwitches.h"
#include "MacCompat/MCVirtualGamepad.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
struct STestPads
{
    bool loaded = false;
    std::vector<STestPadEvent> events;
    size_t next = 0;
    int64_t frame = 0;
    // Device id for each pad number, negative while unplugged. The list must grow with
    // TEST_PAD_COUNT: an entry left out would start at 0, which counts as plugged in.
    int32_t ids[TEST_PAD_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

STestPads& Pads()
{
    static STestPads pads;
    return pads;
}

void Unplug(int32_t& id)
{
    if (id >= 0) MCVirtualGamepad_Detach(id);
    id = -1;
}

void Apply(const STestPadEvent& event, int32_t& id)
{
    switch (event.kind)
    {
        case STestPadEvent::Plug:
            // A repeated plug keeps the id it has; attaching again would overwrite it and leave
            // the first device with nobody to detach it.
            if (id < 0) id = MCVirtualGamepad_AttachController();
            if (id < 0) ErrorConsole->Output("test pad %d could not be plugged in\n", event.pad);
            break;
        case STestPadEvent::Unplug:
            Unplug(id);
            break;
        case STestPadEvent::Button:
            MCVirtualGamepad_SetButton(id, event.index, event.value != 0);
            break;
        case STestPadEvent::Axis:
            MCVirtualGamepad_SetAxis(id, event.index, static_cast<int16_t>(event.value));
            break;
    }
}

void Load(STestPads& pads)
{
    // Set before the file is opened, so a script that cannot be read is reported once and not
    // tried again at each update.
    pads.loaded = true;
    const std::string& path = TestSwitches_Get().padScript;
    if (path.empty()) return;
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // An unopened stream yields empty text, which parses as a valid script without events, so the
    // open test is needed to report a missing file.
    if (!in.is_open() || !TestPads_Parse(text, pads.events))
        ErrorConsole->Output("test pads: %s cannot be read\n", path.c_str());
}
} // namespace

bool TestPads_Parse(const std::string& text, std::vector<STestPadEvent>& events)
{
    events.clear();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        STestPadEvent event;
        std::string kind, extra;
        if (!(words >> event.frame))
        {
            // Blank lines are skipped. The set includes \r because the file is read in binary
            // mode, where Windows line ends keep it.
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            events.clear();
            return false;
        }
        // Equal frames are allowed, smaller ones are not: 3, 3, 5 passes, while 5 followed by 3
        // rejects the whole script.
        bool ok = static_cast<bool>(words >> event.pad >> kind) && event.frame >= 0 && event.pad >= 0 &&
                  event.pad < TEST_PAD_COUNT && (events.empty() || events.back().frame <= event.frame);
        if (ok && (kind == "plug" || kind == "unplug"))
            event.kind = kind == "plug" ? STestPadEvent::Plug : STestPadEvent::Unplug;
        else if (ok && kind == "button")
        {
            event.kind = STestPadEvent::Button;
            ok = static_cast<bool>(words >> event.index >> event.value) && event.index >= 0 &&
                 event.index <= MC_VBUTTON_DPAD_RIGHT && (event.value == 0 || event.value == 1);
        }
        else if (ok && kind == "axis")
        {
            event.kind = STestPadEvent::Axis;
            ok = static_cast<bool>(words >> event.index >> event.value) && event.index >= 0 &&
                 event.index <= MC_VAXIS_TRIGGERRIGHT && event.value >= -32768 && event.value <= 32767;
        }
        else
            ok = false;
        // A leftover word also makes the line malformed, as in "0 1 plug 5".
        if (!ok || (words >> extra))
        {
            events.clear();
            return false;
        }
        events.push_back(event);
    }
    return true;
}

bool TestPads_BeforeInput()
{
    STestPads& pads = Pads();
    if (!pads.loaded) Load(pads);
    if (pads.events.empty()) return false;
    // With events at frames 0, 0 and 2, the first update applies two, the second none and the
    // third the last one.
    for (; pads.next < pads.events.size() && pads.events[pads.next].frame == pads.frame; ++pads.next)
        Apply(pads.events[pads.next], pads.ids[pads.events[pads.next].pad]);
    ++pads.frame;
    return true;
}

void TestPads_Quit()
{
    STestPads& pads = Pads();
    for (int32_t& id : pads.ids)
        Unplug(id);
    pads = STestPads();
}
