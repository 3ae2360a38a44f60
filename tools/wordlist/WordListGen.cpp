// Build-time generator of the built-in English dictionary.
//
// Reads a word list of one UTF-8 word per line (Debian's wamerican, see README.md beside this
// file), turns each word into Windows-1252, normalises it as the spell checker does, and writes
// the dictionary file with the program's own bucket and file writer. Words that 1252 cannot
// hold, that have no bucket or a character without a code, and repeats are left out.
//
//   pml_wordlist_gen <word list> <output .dic>
//
// A summary (words, non-empty buckets, size, largest bucket) goes to standard output.
#include "platform/Cp1252.h"
#include "text/SpellDictFormat.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pml_wordlist_gen <word list> <output .dic>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "pml_wordlist_gen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<std::vector<std::string>> words(static_cast<size_t>(SpellDict::kBucketCount));
    std::string line;
    size_t read = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || !plat::IsValidUtf8(line)) continue;
        ++read;
        // DEL has no code, so a character 1252 lacks drops the word.
        const std::string word = plat::Utf8ToCp1252(line, '\x7f');
        int32 bucket = 0;
        std::string codes;
        if (!SpellDict::PlaceWord(SpellDict::NormaliseWord(word), false, &bucket, &codes)) continue;
        words[size_t(bucket)].push_back(std::move(codes));
    }
    if (in.bad()) {
        std::fprintf(stderr, "pml_wordlist_gen: error reading %s\n", argv[1]);
        return 1;
    }

    SpellDict::BucketImages images(words.size());
    size_t total = 0, filled = 0, largest = 0;
    for (size_t b = 0; b < words.size(); ++b) {
        std::vector<std::string>& list = words[b];
        std::sort(list.begin(), list.end(),
                  [](const std::string& x, const std::string& y) { return SpellDict::CompareCodes(x, y) < 0; });
        list.erase(std::unique(list.begin(), list.end()), list.end());
        if (list.size() > 0xFFFF) {
            std::fprintf(stderr, "pml_wordlist_gen: bucket %zu holds more than 65535 words\n", b);
            return 1;
        }
        images[b] = SpellDict::PackBucket(list);
        total += list.size();
        if (!list.empty()) ++filled;
        largest = std::max(largest, images[b].size());
    }
    const std::vector<uint8> file = SpellDict::WriteDictionaryFile(images);
    SpellDict::BucketImages check;
    if (!SpellDict::ReadDictionaryFile(file.data(), file.size(), &check)) {
        std::fprintf(stderr, "pml_wordlist_gen: the written dictionary does not read back\n");
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "pml_wordlist_gen: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("pml_wordlist_gen: %zu of %zu words, %zu non-empty buckets, %zu bytes, largest bucket %zu bytes\n",
                total, read, filled, file.size(), largest);
    return 0;
}
