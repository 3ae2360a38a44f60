// The user dictionary: where words are kept, how buckets pack, which files are refused, and the
// write-back that leaves the old file whole when it fails.
#include "text/SpellDict.h"

#include "database/RecordFileIo.h"
#include "platform/Alerts.h"
#include "platform/FileDialog.h"
#include "platform/ProgramFolder.h"
#include "platform/ResourceData.h"
#include "tests/common/TestUtil.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Builds the string code by code, because the code of 'a' is 0 and would end a string literal.
std::string Codes(std::initializer_list<int> codes)
{
    std::string s;
    for (int c : codes) s.push_back(char(c));
    return s;
}

TEST(SpellDictFormat, WordsFindTheirBuckets)
{
    // The bucket is the first letter's row times 30 plus the second character's column, with 'a'
    // as 0, the hyphen as 27 and the apostrophe as 28. Only the codes from the third character on
    // are kept: "apple" goes to 0 * 30 + 15 with 15, 11, 4. Words of one or two letters keep all
    // their codes in a bucket of their own. \xB4 and \xD5 count as apostrophes. The literals are
    // split after an escape where the next letter would be read as a hex digit.
    struct Case {
        const char* word;
        bool placed;
        int32 bucket;
        std::string codes;
    } cases[] = {
        {"a", true, SpellDict::kShortWordBucket, Codes({0})},
        {"An", true, SpellDict::kShortWordBucket, Codes({0, 13})},
        {"apple", true, 0 * 30 + 15, Codes({15, 11, 4})},
        {"Don't", true, 3 * 30 + 14, Codes({13, 28, 19})},
        {"Don\xB4t", true, 3 * 30 + 14, Codes({13, 28, 19})},
        {"O\xD5" "clock", true, 14 * 30 + 28, Codes({2, 11, 14, 2, 10})},
        {"x-ray", true, 23 * 30 + 27, Codes({17, 0, 24})},
        {"[abc", false, 0, {}},
        {"_abc", false, 0, {}},
        {"a1bc", false, 0, {}},
        {"a\xE9" "bc", false, 0, {}},
        {"1990", false, 0, {}},
        {"ab\xE9", false, 0, {}}, // no code for the third character
    };
    for (const Case& c : cases) {
        int32 bucket = -1;
        std::string codes;
        const bool placed = SpellDict::PlaceWord(SpellDict::NormaliseWord(c.word), false, &bucket, &codes);
        EXPECT_EQ(placed, c.placed) << c.word;
        if (!placed || !c.placed) continue;
        EXPECT_EQ(bucket, c.bucket) << c.word;
        EXPECT_EQ(codes, c.codes) << c.word;
    }
    // The way back from bucket to letters: row 3 is 'd', column 28 the apostrophe. The short
    // words' bucket has no prefix, since its words are stored whole.
    EXPECT_EQ(SpellDict::BucketPrefix(3 * 30 + 28), "d'");
    EXPECT_EQ(SpellDict::BucketPrefix(SpellDict::kShortWordBucket), "");
}

TEST(SpellDictFormat, BucketsPackAndTheEmptyFileIsValid)
{
    // A count of two bytes, low byte first, then for each word a length byte and its codes. For
    // "cat" the bucket already says "ca", so only 't', 19, is stored.
    EXPECT_EQ(SpellDict::PackBucket({Codes({19})}), (std::vector<uint8>{1, 0, 1, 19})) << "cat";
    const std::vector<std::string> words = {Codes({15, 11, 4}), Codes({15, 11, 24}), Codes({1, 2, 3, 4, 5, 6, 7, 8, 9})};
    const std::vector<uint8> packed = SpellDict::PackBucket(words);
    std::vector<std::string> back;
    ASSERT_TRUE(SpellDict::UnpackBucket(packed.data(), packed.size(), &back));
    EXPECT_EQ(back, words);

    // 781 is 26 * 30 + 1: thirty buckets for each first letter and one for short words. An empty
    // bucket is just its four-byte size of 0, hence 781 * 4 = 3124 bytes.
    const std::vector<uint8> empty = SpellDict::WriteDictionaryFile(SpellDict::BucketImages(781));
    EXPECT_EQ(empty, std::vector<uint8>(3124, 0));
    SpellDict::BucketImages buckets;
    EXPECT_TRUE(SpellDict::ReadDictionaryFile(empty.data(), empty.size(), &buckets));
}

// A dictionary file in a fresh folder, picked through the recording picker.
class SpellDictFile : public ::testing::Test {
protected:
    // The 3124 zero bytes are a valid empty dictionary. The dictionary's state outlives a test, so
    // a file remembered by an earlier one must be forgotten, or Open would take it without asking
    // the picker.
    void SetUp() override
    {
        previous_ = plat::SetFilePicker(&picker);
        path = dir.FileStd("user.dic");
        ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(path), Bytes(3124, 0)));
        SpellDict::ForgetFile();
    }
    // Runs even when an assertion ended the test early, so a dictionary may still be open. The
    // previous picker has to be put back here, because the recording one is a member and goes away
    // with the fixture.
    void TearDown() override
    {
        SpellDict::Close(true);
        SpellDict::ForgetFile();
        plat::SetFilePicker(previous_);
    }
    // The answer must be set before Open asks for it; without one, the pick counts as cancelled. A
    // remembered file is opened without a request.
    bool OpenPicked()
    {
        picker.Answer(path);
        return SpellDict::Open(true, false);
    }
    // Reads from disk, so added or removed words show up only after Close has written them.
    Bytes FileBytes() const { return pmltest::ReadAll(QString::fromStdString(path)); }

    pmltest::TempDir dir;
    std::string path;
    plat::RecordingFilePicker picker;
    plat::ScopedAlertRecorder alerts;

private:
    plat::FilePicker* previous_ = nullptr;
};

TEST_F(SpellDictFile, AddedWordsListSortedAndARemoveBringsBackTheFile)
{
    ASSERT_TRUE(OpenPicked());
    ASSERT_EQ(picker.requests.size(), 1u);
    EXPECT_EQ(picker.requests[0].filter, "Dict Files (*.dic)|*.dic|All Files (*.*)|*.*||");
    EXPECT_EQ(picker.requests[0].title, "Select Dictionary file");
    std::vector<std::string> words = {"apron", "apple", "apply", "ape", "apex", "apps", "app", "a", "an"};
    std::mt19937 random(7);
    // The words go in unsorted, so the sorted lists expected below cannot come from the order of
    // adding.
    std::shuffle(words.begin(), words.end(), random);
    for (const std::string& w : words) EXPECT_EQ(SpellDict::AddUserWord(w), 0) << w;
    // 0 means the word was added; here 1 means it was there already, in spite of the capital.
    EXPECT_EQ(SpellDict::AddUserWord("Apple"), 1) << "known";
    SpellDict::Close(false);
    const Bytes withWords = FileBytes();

    // The remembered file opens without asking; the bucket lists in order.
    ASSERT_TRUE(SpellDict::Open(true, false));
    EXPECT_EQ(picker.requests.size(), 1u);
    // The bucket for "ap" also holds "app", "apple" and others, but only the words that share
    // "ape" with the checked word are offered.
    EXPECT_EQ(SpellDict::CheckWord("apez", SpellDict::kModeSuggest), 1);
    EXPECT_EQ(SpellDict::Suggestions(), (std::vector<std::string>{"ape", "apex"}));
    // "ap" is looked up among the short words, where "a" and "an" are; being the start of longer
    // words does not make it known.
    EXPECT_EQ(SpellDict::CheckWord("ap", SpellDict::kModeLookUp), 1);
    EXPECT_EQ(SpellDict::CheckWord("An", SpellDict::kModeLookUp), 0);
    EXPECT_EQ(SpellDict::AddUserWord("apt"), 0);
    SpellDict::Close(false);
    // Opened again, so that the removal works on a word read back from the file. Removing gives 0
    // when the word was found and 1 once it is gone.
    ASSERT_TRUE(SpellDict::Open(true, false));
    EXPECT_EQ(SpellDict::RemoveUserWord("APT"), 0);
    EXPECT_EQ(SpellDict::RemoveUserWord("apt"), 1);
    SpellDict::Close(false);
    EXPECT_EQ(FileBytes(), withWords) << "the file's bytes are back";

    // Unchanged, nothing is written.
    ASSERT_TRUE(SpellDict::Open(true, false));
    EXPECT_EQ(SpellDict::CheckWord("apple", SpellDict::kModeLookUp), 0);
    SpellDict::Close(false);
    EXPECT_EQ(FileBytes(), withWords);
}

TEST_F(SpellDictFile, SuggestionsComeFromTheBucket)
{
    ASSERT_TRUE(OpenPicked());
    for (const char* w : {"apple", "apply", "apron"}) ASSERT_EQ(SpellDict::AddUserWord(w), 0);
    EXPECT_EQ(SpellDict::CheckWord("appel", SpellDict::kModeSuggest), 1);
    // "apron" is in the same bucket but shares only "ap" with "appel", so it is not offered.
    EXPECT_EQ(SpellDict::Suggestions(), (std::vector<std::string>{"apple", "apply"}));
    // Word mode shows a known word with the words from it on.
    EXPECT_EQ(SpellDict::CheckWord("apply", SpellDict::kModeWord), 1);
    EXPECT_EQ(SpellDict::Suggestions(), (std::vector<std::string>{"apply"}));
    // An unknown word whose bucket is empty also clears the suggestions of the check before.
    EXPECT_EQ(SpellDict::CheckWord("zzz", SpellDict::kModeSuggest), 1);
    EXPECT_TRUE(SpellDict::Suggestions().empty());

    // With true the word joins the list, with false it leaves it.
    SpellDict::UpdateSuggestions("apricot", true);
    SpellDict::UpdateSuggestions("apricot", false);
    EXPECT_TRUE(SpellDict::Suggestions().empty());
    // The list holds 30 words: w0 to w29 fill it, and w30 then takes the place of w29.
    for (int i = 0; i < 31; ++i) SpellDict::UpdateSuggestions("w" + std::to_string(i), true);
    ASSERT_EQ(SpellDict::Suggestions().size(), 30u);
    EXPECT_EQ(SpellDict::Suggestions().back(), "w30") << "the last is replaced";
}

TEST_F(SpellDictFile, WordsWithoutABucketAreRefused)
{
    ASSERT_TRUE(OpenPicked());
    // The expected results: 1 for a word that cannot be placed or is not found, -1 for one that is
    // empty or starts with a hyphen. "1abc" gets both, as adding it is turned down with -1.
    struct Case {
        const char* word;
        int16 add, remove, check;
    } cases[] = {
        {"[abc", 1, 1, 1}, // '[' is within 'A'..'z' but has no row
        {"_abc", 1, 1, 1},
        {"`abc", 1, 1, 1},
        {"1abc", -1, 1, 1},   // a digit may be checked and removed, and is suspect
        {"a1bc", 1, 1, 1},    // no column for '1'
        {"a\xE9" "bc", 1, 1, 1},
        {"", -1, -1, -1},
        {"-ab", -1, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpellDict::AddUserWord(c.word), c.add) << c.word;
        EXPECT_EQ(SpellDict::RemoveUserWord(c.word), c.remove) << c.word;
        EXPECT_EQ(SpellDict::CheckWord(c.word, SpellDict::kModeLookUp), c.check) << c.word;
    }
    // Refused words must leave the dictionary unchanged, so that closing has nothing to write.
    EXPECT_FALSE(SpellDict::IsChanged());
}

TEST_F(SpellDictFile, FilesThatAreNotDictionariesAreRefused)
{
    // Makes a file with the given data in its first bucket, after a four-byte size with the low
    // byte first, and 780 empty buckets behind it. Only the first bucket can then be the reason
    // for a refusal.
    auto Bucket = [](std::initializer_list<uint8> data) {
        Bytes file;
        const uint32 n = uint32(data.size());
        for (int k = 0; k < 4; ++k) file.push_back(uint8(n >> (8 * k)));
        file.insert(file.end(), data);
        file.resize(file.size() + 780 * 4, 0);
        return file;
    };
    // Announces two words, but the data ends after one, with length 1 and code 19.
    Bytes countPastData = Bucket({2, 0, 1, 19});
    // One bucket size short of the 3124 bytes of an empty dictionary; the next file has one byte
    // too many.
    Bytes truncated(3120, 0);
    Bytes trailing(3125, 0);
    std::string text = "apple\napply\napron\n";
    // Longer than an empty dictionary, so its length alone does not give it away. Read as a size,
    // its first four bytes, "appl", give about 1.8 billion, far past the end.
    text.resize(4000, 'x');
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"n = 1", Bucket({1})},
        {"a count past the data", countPastData},
        {"a length byte past the end", Bucket({1, 0, 9, 19})},
        {"a truncated file", truncated},
        {"bytes after the last bucket", trailing},
        {"a text word list", Bytes(text.begin(), text.end())},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(pmltest::WriteAll(QString::fromStdString(path), c.bytes));
        // The alert counted below must belong to this file.
        alerts.recorder.Clear();
        EXPECT_FALSE(OpenPicked()) << c.what;
        EXPECT_FALSE(SpellDict::IsOpen());
        ASSERT_EQ(alerts.recorder.shown.size(), 1u) << c.what;
        EXPECT_NE(alerts.recorder.Last().text.find("Erorr open dictionary. "), std::string::npos);
        EXPECT_NE(alerts.recorder.Last().text.find("[38]"), std::string::npos) << alerts.recorder.Last().text;
        // Because a refused file is forgotten, the next round's OpenPicked asks the picker again.
        EXPECT_EQ(SpellDict::RememberedFile().name[0], '\0') << "forgotten";
        SpellDict::Close(false);
        EXPECT_EQ(FileBytes(), c.bytes) << "never written: " << c.what;
    }
}

TEST_F(SpellDictFile, AFailedWriteKeepsTheOldFile)
{
    ASSERT_TRUE(OpenPicked());
    ASSERT_EQ(SpellDict::AddUserWord("apple"), 0);
    SpellDict::Close(false);
    const Bytes before = FileBytes();
    ASSERT_TRUE(SpellDict::Open(true, false));
    ASSERT_EQ(SpellDict::AddUserWord("banana"), 0);
    // Every write now reports a nonzero code, as a failing disk would. The function is shared by
    // the whole program, so the old one is kept and put back before the checks, where a failed
    // ASSERT would leave the test.
    const RecordWriteFunction previous =
        SetRecordWriteFunction([](FileHandle, int32, const void*, int32) { return int32(112); });
    alerts.recorder.Clear();
    SpellDict::Close(false);
    SetRecordWriteFunction(previous);
    // Still the file with "apple" alone; "banana" is lost, and the user gets one error alert.
    EXPECT_EQ(FileBytes(), before);
    ASSERT_EQ(alerts.recorder.shown.size(), 1u);
    EXPECT_EQ(alerts.recorder.Last().icon, plat::AlertIcon::Error);
    // No partly written file may stay behind beside the dictionary.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path + ".new")));
}

TEST_F(SpellDictFile, TheBuiltInDictionaryIsInstalledAndKnowsEnglish)
{
    // A first pick opens in the program folder, where the built-in dictionary now is.
    EXPECT_FALSE(SpellDict::Open(true, false)) << "cancelled";
    ASSERT_EQ(picker.requests.size(), 1u);
    const std::string folder = plat::ProgramFolder().toStdString();
    EXPECT_EQ(picker.requests[0].folder, folder);
    // The folder already ends with its separator, so the name is simply appended.
    const std::string installed = folder + "English.dic";
    ASSERT_TRUE(QFile::exists(QString::fromStdString(installed)));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(installed + ".copyright")));

    QByteArray resource;
    ASSERT_TRUE(plat::LoadResourceData("DICT", "English.dic", resource));
    SpellDict::BucketImages buckets;
    // The resource itself must read as a dictionary, so a damaged one shows up here and not as
    // missing words below.
    ASSERT_TRUE(SpellDict::ReadDictionaryFile(reinterpret_cast<const uint8*>(resource.constData()),
                                              size_t(resource.size()), &buckets));
    picker.Answer(installed);
    ASSERT_TRUE(SpellDict::Open(true, false));
    // Covers a short word, capitals and an apostrophe as well as plain words.
    for (const char* w : {"the", "a", "Spelling", "label", "address", "don't", "Printers"})
        EXPECT_EQ(SpellDict::CheckWord(w, SpellDict::kModeLookUp), 0) << w;
    // A made-up word must stay unknown, or a lookup that accepts everything would pass.
    EXPECT_EQ(SpellDict::CheckWord("pellmoraa", SpellDict::kModeLookUp), 1);
    SpellDict::Close(false);
}

} // namespace
