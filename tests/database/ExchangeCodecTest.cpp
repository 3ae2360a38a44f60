#include "database/Base64.h"
#include "database/QuotedPrintable.h"

#include "tests/database/ExchangeTestUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Bytes(int32 n)
{
    std::string s;
    for (int32 i = 0; i < n; ++i) s.push_back(char((i * 37 + 11) & 0xFF));
    return s;
}

std::string Encode64(const std::string& data, int32 width)
{
    CBase64 codec;
    return codec.Encode(data.data(), int32(data.size()), width);
}

std::string Decode64(std::string_view text)
{
    CBase64 codec;
    return codec.DecodeToBuffer(text);
}

std::string EncodeQp(std::string_view data, int32 width = -1)
{
    H_CQuoted codec;
    return codec.Encode(data.data(), int32(data.size()), width);
}

std::string DecodeQp(std::string_view text)
{
    H_CQuoted codec;
    return codec.DecodeToBuffer(text);
}

} // namespace

TEST(Base64, LengthsAndPaddingWithoutFolding)
{
    struct Case {
        int32 bytes;
        size_t length;
        int32 padding;
    } cases[] = {{0, 0, 0}, {1, 4, 2}, {2, 4, 1}, {3, 4, 0}, {4, 8, 2}, {47, 64, 1}, {48, 64, 0}};
    for (const Case& c : cases) {
        const std::string text = Encode64(Bytes(c.bytes), -1);
        EXPECT_EQ(text.size(), c.length) << c.bytes;
        EXPECT_EQ(int32(text.size() - text.find_last_not_of('=') - 1), c.padding) << c.bytes;
        EXPECT_EQ(Decode64(text), Bytes(c.bytes)) << c.bytes;
    }
}

TEST(Base64, FoldingAtSixtyFour)
{
    // 100 bytes: the value starts on a continuation line, and the padding is that of 100 bytes.
    const std::string folded = Encode64(Bytes(100), 64);
    const std::string plain = Encode64(Bytes(100), -1);
    EXPECT_EQ(folded, "\r\n " + plain.substr(0, 64) + "\r\n " + plain.substr(64, 64) + "\r\n " + plain.substr(128));
    EXPECT_EQ(plain.substr(128), plain.substr(128, 6) + "==");

    // 48 bytes fit one line: no leading break, a break after the 64 characters, no padding.
    EXPECT_EQ(Encode64(Bytes(48), 64), Encode64(Bytes(48), -1) + "\r\n ");

    // Breaks and blanks are skipped when decoding.
    EXPECT_EQ(Decode64(folded), Bytes(100));
}

TEST(Base64, DecodeRefusesCharactersOutsideTheAlphabet)
{
    EXPECT_EQ(Decode64("QUJD"), "ABC");
    EXPECT_EQ(Decode64(" Q U\r\nJ D "), "ABC");
    EXPECT_EQ(Decode64("QU=JD"), "ABC");
    EXPECT_EQ(Decode64("QU*D"), "");
    EXPECT_EQ(Decode64("QUJ\tD"), "");
    CBase64 codec;
    uint8 out[8];
    EXPECT_EQ(codec.Decode("QU!D", out), 0);
    EXPECT_EQ(codec.Decode("", out), 0);
}

TEST(QuotedPrintable, EncodeAndDecodeCases)
{
    EXPECT_EQ(EncodeQp("a; b=c"), "a=3B=20b=3Dc");
    EXPECT_EQ(EncodeQp("Az09-_~!"), "Az09-_~!");
    EXPECT_EQ(EncodeQp(std::string("\xE9\r\n\x7F", 4)), "=E9=0D=0A=7F");

    struct Case {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"=E9", "\xE9"},
        {"=e9=0d=0a", "\xE9\r\n"},    // lower-case hex digits
        {"a=", "a="},                 // '=' at the end stands for itself
        {"a=G1b", "a=G1b"},           // and so does '=' without two hex digits
        {"a=4", "a=4"},
        {"ab=\r\ncd", "abcd"},        // soft break, vCard 2.1 style
        {"ab=\ncd", "abcd"},
        {"ab=\r\n cd", "ab cd"},      // the blank after a soft break is text in mail
        {"ab\r\ncd", "ab\r\ncd"},     // other line ends are line breaks of the text
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeQp(c.text), c.bytes) << c.text;
}

TEST(QuotedPrintable, FoldedEncoding)
{
    const std::string data(70, 'x');
    const std::string folded = EncodeQp(data, 64);
    EXPECT_EQ(folded, std::string(64, 'x') + "=\r\n " + std::string(6, 'x'));
    // An encoded byte may carry a line past the width; a break only comes when more follows.
    EXPECT_EQ(EncodeQp(std::string(63, 'x') + "\xE9", 64), std::string(63, 'x') + "=E9");
}

TEST(ExchangeCodecPeers, PythonAgreesWithOurCodecs)
{
    // Our unfolded Base64 is Python's b64encode; Python decodes it back; we decode Python's
    // folded Base64 and its quoted-printable (with soft breaks and literal blanks).
    std::string inputs;
    std::vector<std::string> data;
    for (int32 n : {0, 1, 2, 3, 4, 5, 57, 58, 100, 255, 1000}) data.push_back(Bytes(n));
    data.push_back("caf\xE9 au lait; = tea\r\nnext line with a tab\tand trailing blank ");
    data.push_back(std::string(200, ' ') + "x" + std::string(90, 'y') + " z");
    QStringList args;
    for (const std::string& d : data) args << QString::fromStdString(xtest::Hex(d));

    const xtest::PeerResult r = xtest::RunPython(R"PY(
import sys, base64, quopri, binascii
for h in sys.argv[1:]:
    data = bytes.fromhex(h)
    print(base64.b64encode(data).decode())
    print(base64.encodebytes(data).hex())
    print(quopri.encodestring(data).hex())
)PY",
                                                 args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(r.out.substr(start, end - start));
    ASSERT_EQ(lines.size(), data.size() * 3);
    auto unhex = [](const std::string& h) {
        std::string out;
        for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(char(std::stoi(h.substr(i, 2), nullptr, 16)));
        return out;
    };
    for (size_t i = 0; i < data.size(); ++i) {
        EXPECT_EQ(Encode64(data[i], -1), lines[3 * i]) << i;
        EXPECT_EQ(Decode64(unhex(lines[3 * i + 1])), data[i]) << i;
        EXPECT_EQ(DecodeQp(unhex(lines[3 * i + 2])), data[i]) << i;
    }

    // Python decodes what we encode, Base64 and quoted-printable alike.
    QStringList ours;
    for (const std::string& d : data) ours << QString::fromStdString(Encode64(d, -1)) << QString::fromStdString(xtest::Hex(EncodeQp(d)));
    const xtest::PeerResult back = xtest::RunPython(R"PY(
import sys, base64, quopri
a = sys.argv[1:]
for i in range(0, len(a), 2):
    print(base64.b64decode(a[i], validate=True).hex(), quopri.decodestring(bytes.fromhex(a[i + 1])).hex())
)PY",
                                                    ours);
    ASSERT_EQ(back.exitCode, 0) << back.err;
    start = 0;
    size_t i = 0;
    for (size_t end; (end = back.out.find('\n', start)) != std::string::npos; start = end + 1, ++i) {
        const std::string line = back.out.substr(start, end - start);
        const size_t blank = line.find(' ');
        ASSERT_LT(i, data.size());
        EXPECT_EQ(unhex(line.substr(0, blank)), data[i]) << i;
        EXPECT_EQ(unhex(line.substr(blank + 1)), data[i]) << i;
    }
    EXPECT_EQ(i, data.size());
}
