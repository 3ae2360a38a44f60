#pragma once
// A chain of fake boxes laid out on the fixed metrics of TextDrawTestKit.h (10 units a character
// at 12 points), with the host reflowing the chain whenever the engine asks, scripted keys, and
// beeps and alerts recorded.
#include "platform/VirtualKeys.h"
#include "tests/text/TextDrawTestKit.h"
#include "text/TextKeys.h"

#include <string>
#include <vector>

namespace pmltest {

class KeyEditTest : public TextDrawTest {
protected:
    void SetUp() override
    {
        TextDrawTest::SetUp();
        host.reflowEngine = &engine;
    }

    // Paragraphs, then the chain laid out.
    void Story(const std::vector<std::string>& paragraphs)
    {
        for (const std::string& p : paragraphs) AddParagraph(p);
        FlowChain();
    }

    // The caret at a story position, with its point remembered.
    void At(int32 paragraph, int32 character)
    {
        ASSERT_EQ(engine.LoadParagraph(paragraph), 0);
        engine.SetCaretRaw(uint16(character));
        engine.SetAnchor(paragraph, uint16(character));
        engine.RememberCaretPoint();
    }

    bool Key(int32 character, int32 vk, bool shift = false)
    {
        return engine.HandleKey(TextKeyEvent{character, vk, shift});
    }
    bool Nav(int32 vk, bool shift = false) { return Key(vk, vk, shift); }
    void Type(const std::string& text)
    {
        for (char c : text) Key(uint8(c), plat::VirtualKeyForChar(c));
    }

    void Select(StoryPosition start, StoryPosition end)
    {
        host.SetSelection(start, end);
        host.SetSelectionFlag(true);
    }

    StoryPosition CaretPosition() const { return {engine.CurrentIndex(), engine.Caret()}; }

    // Each paragraph's text; the current paragraph and the caret stay.
    std::vector<std::string> Texts()
    {
        const Keep keep(engine);
        std::vector<std::string> out;
        for (int32 i = 0; i < engine.Count(); ++i) out.push_back(TextOf(i));
        return out;
    }

    // Every paragraph's used bytes, to show that a refused edit changed nothing.
    std::vector<Bytes> Records()
    {
        const Keep keep(engine);
        std::vector<Bytes> out;
        for (int32 i = 0; i < engine.Count(); ++i) out.push_back(UsedAt(i));
        return out;
    }

    struct Keep {
        explicit Keep(CLTxtMng& e) : engine(e), paragraph(e.CurrentIndex()), caret(e.Caret()) {}
        ~Keep()
        {
            if (paragraph >= 0 && paragraph < engine.Count() && engine.LoadParagraph(paragraph) == 0)
                engine.SetCaretRaw(caret);
        }
        CLTxtMng& engine;
        int32 paragraph;
        uint16 caret;
    };

    int32 Calls(const std::string& name) const
    {
        int32 n = 0;
        for (const std::string& c : host.calls) n += c == name;
        return n;
    }

    plat::ScopedBeepRecorder beeps;
};

inline std::string Pos(const StoryPosition& p) { return std::to_string(p.paragraph) + ":" + std::to_string(p.character); }

} // namespace pmltest
