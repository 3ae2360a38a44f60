// Build-time generator of the built-in hyphenation pattern table.
//
// Reads the \patterns{...} block of TeX's US English pattern file hyphen.tex (installed by the
// Debian package texlive-base; see README.md beside this file), sorts the patterns the way the
// program looks them up (text/HyphenationPatterns.h), checks the table's known figures and writes
// a C++ source that defines the pattern list and the group index.
//
//   pml_hyphenation_gen <hyphen.tex> <output.cpp>
//
// The \hyphenation{...} exception list of the file is not used. Any surprise in the file (a
// missing block, a malformed pattern, a duplicate, other counts than expected) stops the build
// with a message; nothing is written then.
#include "text/HyphenationPatterns.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The figures of the plain-TeX US English set; another file (or a changed one) is refused.
constexpr int kExpectedPatterns = 4447;
constexpr int kExpectedGroups = 1308;
constexpr int kExpectedSingleGroups = 604;
constexpr int kExpectedLargestGroup = 23;

std::string g_input;

[[noreturn]] void Fail(const std::string& message)
{
    fprintf(stderr, "%s: %s\n", g_input.c_str(), message.c_str());
    exit(1);
}

std::string Letters(const std::string& pattern)
{
    std::string out;
    for (char c : pattern)
        if (c < '0' || c > '9') out += c;
    return out;
}

// A pattern: letters a-z and "." with single digits 1-9 between them; "." only at either end.
void CheckPattern(const std::string& p)
{
    bool lastDigit = false;
    for (size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (c >= '1' && c <= '9') {
            if (lastDigit) Fail("two digits in a row in pattern \"" + p + "\"");
            lastDigit = true;
            continue;
        }
        lastDigit = false;
        if (c == '.') {
            if (i != 0 && i + 1 != p.size()) Fail("a \".\" inside pattern \"" + p + "\"");
            continue;
        }
        if (c < 'a' || c > 'z') Fail("character '" + std::string(1, c) + "' in pattern \"" + p + "\"");
    }
    const size_t n = Letters(p).size();
    if (n < size_t(kHyphenMinLetters) || n > size_t(kHyphenMaxLetters))
        Fail("pattern \"" + p + "\" has " + std::to_string(n) + " letters (2 to 8 allowed)");
}

std::vector<std::string> ReadPatterns(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail("cannot be read; it is installed by the Debian package texlive-base "
             "(tools/deps.sh installs it)");
    // Comments run from "%" to the end of the line.
    std::string text, line;
    while (std::getline(in, line)) {
        const size_t percent = line.find('%');
        if (percent != std::string::npos) line.erase(percent);
        text += line;
        text += '\n';
    }
    const std::string opening = "\\patterns{";
    const size_t start = text.find(opening);
    if (start == std::string::npos) Fail("no \\patterns{ block");
    const size_t end = text.find('}', start + opening.size());
    if (end == std::string::npos) Fail("the \\patterns{ block is not closed");
    std::istringstream block(text.substr(start + opening.size(), end - start - opening.size()));
    std::vector<std::string> patterns;
    for (std::string p; block >> p;) {
        CheckPattern(p);
        patterns.push_back(p);
    }
    return patterns;
}

int GroupOf(const std::string& pattern)
{
    const std::string l = Letters(pattern);
    return HyphenGroupIndex(int(l.size()), l[0], l[1]);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s <hyphen.tex> <output.cpp>\n", argv[0]);
        return 2;
    }
    g_input = argv[1];
    const std::string output = argv[2];

    std::vector<std::string> patterns = ReadPatterns(g_input);
    for (const std::string& p : patterns)
        if (GroupOf(p) < 0) Fail("pattern \"" + p + "\" has no place in the group index");

    std::stable_sort(patterns.begin(), patterns.end(), [](const std::string& a, const std::string& b) {
        const int ga = GroupOf(a), gb = GroupOf(b);
        if (ga != gb) return ga < gb;
        return ComparePatternLetters(a.c_str(), b.c_str()) < 0;
    });
    for (size_t i = 1; i < patterns.size(); ++i)
        if (ComparePatternLetters(patterns[i - 1].c_str(), patterns[i].c_str()) == 0)
            Fail("patterns \"" + patterns[i - 1] + "\" and \"" + patterns[i] + "\" have the same letters");

    std::vector<HyphenPatternGroup> groups(kHyphenGroupCount, HyphenPatternGroup{0, 0, 0});
    for (size_t i = 0; i < patterns.size(); ++i) {
        HyphenPatternGroup& g = groups[size_t(GroupOf(patterns[i]))];
        if (g.count == 0) g.first = int16(i);
        if (g.count == 255) Fail("a group holds more than 255 patterns");
        ++g.count;
    }

    int used = 0, single = 0, largest = 0;
    for (const HyphenPatternGroup& g : groups) {
        if (g.count == 0) continue;
        ++used;
        if (g.count == 1) ++single;
        largest = std::max<int>(largest, g.count);
    }
    auto expect = [](const char* what, int got, int wanted) {
        if (got != wanted)
            Fail(std::string(what) + ": " + std::to_string(got) + ", expected " + std::to_string(wanted) +
                 " (not the plain-TeX US English pattern file?)");
    };
    expect("patterns", int(patterns.size()), kExpectedPatterns);
    expect("non-empty groups", used, kExpectedGroups);
    expect("groups of one pattern", single, kExpectedSingleGroups);
    expect("largest group", largest, kExpectedLargestGroup);

    std::ostringstream out;
    out << "// Generated at build time by pml_hyphenation_gen from hyphen.tex, TeX's US English "
           "hyphenation patterns (Debian package texlive-base; tools/hyphenation/README.md); do not edit.\n"
        << "// Source terms: \"Unlimited copying and redistribution of this file are permitted as long as "
           "this file is not modified. Modifications are permitted, but only if the resulting file is not "
           "named hyphen.tex.\"\n"
        << "#include \"text/HyphenationPatterns.h\"\n\n"
        << "const int32 kHyphenationPatternCount = " << patterns.size() << ";\n\n"
        << "const char* const kHyphenationPatterns[] = {\n";
    for (const std::string& p : patterns) out << "    \"" << p << "\",\n";
    out << "};\n\nconst HyphenPatternGroup kHyphenationGroups[kHyphenGroupCount] = {\n";
    for (const HyphenPatternGroup& g : groups)
        out << "    {" << g.first << ", " << int(g.count) << ", 0},\n";
    out << "};\n";

    const std::string temporary = output + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << out.str();
        file.close();
        if (!file) {
            std::remove(temporary.c_str());
            Fail("cannot write " + temporary);
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::remove(temporary.c_str());
        Fail("cannot replace " + output);
    }
    return 0;
}
