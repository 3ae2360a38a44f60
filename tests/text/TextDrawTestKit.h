#pragma once
// A story laid out on fake font metrics for the drawing, caret and reflow tests: every character
// of size s is s * 5 / 6 wide (10 at 12 points), s high with a descent of s / 4, the paragraph
// mark 0 wide. Drawing goes to a recording device whose TextOut notes give the positions.
#include "platform/Dc.h"
#include "platform/DcDevice.h"
#include "tests/text/StoryTestKit.h"
#include "text/Runaround.h"

#include <functional>
#include <sstream>

namespace pmltest {

inline bool FixedMetrics(int16 font, int16 height, uint8 style, CharMetrics* m)
{
    (void)font;
    (void)style;
    m->ascent = height;
    m->descent = int16(height / 4);
    const int16 w = int16(height * 5 / 6);
    for (int16& x : m->widths) x = w;
    m->widths[13] = 0;
    return true;
}

struct TextOutCall {
    int32 x = 0;
    int32 y = 0;
    int32 count = 0;
};

class TextDrawTest : public StoryTest {
protected:
    void SetUp() override
    {
        StoryTest::SetUp();
        engine.Metrics().SetFiller(FixedMetrics);
        TheWrapOutlineBuffer().count = 0;
        host.dc = &dc;
    }

    FakeTextBox* Box(TextArea area)
    {
        FakeTextBox* b = host.AddBox(area);
        if (!host.active) host.active = b;
        return b;
    }

    void FlowChain()
    {
        FlowChainOf(engine, host);
        engine.SetActiveBox(host.active);
        if (host.active) engine.SetTextRect(host.active->GetTextArea());
    }

    uint32 AddStyle(const std::function<void(TextStyle&)>& set)
    {
        TextStyle s = TextStyle::Normal();
        s.id = uint32(host.sheet.Count());
        set(s);
        host.sheet.InsertItems(1, host.sheet.Count() + 1, &s);
        return s.id;
    }

    // A paragraph of the style, left current.
    void AddStyled(const std::string& text, uint32 style)
    {
        AddParagraph(text);
        engine.SetStyleId(style);
    }

    void Run(int32 paragraph, int32 first, int32 end, uint16 flags, std::vector<int16> values)
    {
        ASSERT_EQ(engine.LoadParagraph(paragraph), 0);
        engine.ApplyRunInParagraph(first, end, flags, values.data(), true);
    }

    std::vector<TextOutCall> TextOuts() const
    {
        std::vector<TextOutCall> out;
        for (const std::string& note : device.Notes()) {
            std::istringstream in(note);
            std::string name;
            TextOutCall c;
            in >> name >> c.x >> c.y >> c.count;
            if (name == "TextOut") out.push_back(c);
        }
        return out;
    }

    std::vector<int32> Xs() const
    {
        std::vector<int32> xs;
        for (const TextOutCall& c : TextOuts()) xs.push_back(c.x);
        return xs;
    }

    TextLineTable& Lines(int32 box = 0) { return host.boxes[size_t(box)]->table; }

    plat::RecordingDevice device{400, 300};
    plat::Dc dc{&device};
};

} // namespace pmltest
