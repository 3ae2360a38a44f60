// The Notes text on arbitrary bytes: a dropped text file gives at most 32,000 bytes of tab, CR,
// LF and 32..127 only; a stored memo shown again keeps every byte and leaves no lone CR when it
// had no CR LF; the paste rule never accepts a text that would pass the limit.
#include "FuzzScratch.h"

#include "controls/EditRules.h"
#include "dbui/MemoText.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = pmlfuzz::ScratchFile("notes.txt");
    pmlfuzz::WriteScratch(path, data, size);
    std::string text;
    pmlfuzz::Check(ReadDroppedTextFile(path, text));
    pmlfuzz::Check(text.size() == std::min<size_t>(size, kMemoMaxChars));
    for (const char c : text) {
        const auto b = static_cast<uint8_t>(c);
        pmlfuzz::Check(b == '\t' || b == '\n' || b == '\r' || (b >= 32 && b <= 127));
    }

    const std::string_view stored(reinterpret_cast<const char*>(data), size);
    const std::string shown = MemoTextForDisplay(stored);
    pmlfuzz::Check(shown.size() >= size);
    if (stored.find("\r\n") == std::string_view::npos) {
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] == '\r') pmlfuzz::Check(i + 1 < shown.size() && shown[i + 1] == '\n');
        }
    }

    EditText e;
    e.text = std::string(stored.substr(0, size / 2));
    e.selStart = e.selEnd = static_cast<int32>(e.text.size());
    const std::string_view paste = stored.substr(size / 2);
    if (PasteAllowed(e, kMemoMaxChars, paste, [](uint8, int32) { return true; }))
        pmlfuzz::Check(e.text.size() + paste.size() <= static_cast<size_t>(kMemoMaxChars));
    return 0;
}
