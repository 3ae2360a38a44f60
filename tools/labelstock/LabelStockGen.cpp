// Build-time generator of the built-in label-type catalogue.
//
// Reads the reviewed source table (labelstock.txt beside this file), expands every product row by
// its stock finishes into label-stock records, checks them, and writes a complete catalogue image
// (signature, version, count, records) that the program carries as a resource.
//
//   pml_labelstock_gen <source table> <output file> [--summary]
//
// The source table's syntax is described at its top. Any error in it stops the build with the
// line number and a message.
#include "document/LabelCatalogueFormat.h"
#include "document/LabelStockFields.h"
#include "platform/ByteCodec.h"
#include "platform/Types.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kFitTolerance = 1e-9; // inches

struct Finish {
    std::string suffix; // appended to the row's item number
    std::string text;   // appended to the name
};

struct Category {
    std::string name;
    std::string type;
    std::string sheet;
    double sheetWidth = 0; // inches
    double sheetHeight = 0;
};

std::string g_sourceName;
int g_line = 0;

[[noreturn]] void Fail(const std::string& message)
{
    fprintf(stderr, "%s:%d: %s\n", g_sourceName.c_str(), g_line, message.c_str());
    exit(1);
}

std::string Trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

std::vector<std::string> SplitColumns(const std::string& line)
{
    std::vector<std::string> columns;
    std::stringstream stream(line);
    std::string column;
    while (std::getline(stream, column, '|')) columns.push_back(Trim(column));
    return columns;
}

double ParseDecimal(const std::string& text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0)
        Fail("not a length: \"" + text + "\"");
    return value;
}

// A length as written in the table: a decimal ("63.5", "0.125"), a fraction ("5/8") or a whole
// number and a fraction ("2-5/8").
double ParseLength(const std::string& text)
{
    size_t slash = text.find('/');
    if (slash == std::string::npos) return ParseDecimal(text);
    double whole = 0;
    std::string fraction = text;
    size_t dash = text.find('-');
    if (dash != std::string::npos) {
        whole = ParseDecimal(text.substr(0, dash));
        fraction = text.substr(dash + 1);
        slash = fraction.find('/');
    }
    double numerator = ParseDecimal(fraction.substr(0, slash));
    double denominator = ParseDecimal(fraction.substr(slash + 1));
    if (denominator == 0) Fail("zero denominator in \"" + text + "\"");
    return whole + numerator / denominator;
}

int32 ParseCount(const std::string& text)
{
    int32 value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 1 || value > 100)
        Fail("not a label count from 1 to 100: \"" + text + "\"");
    return value;
}

void CheckText(const std::string& text, int32 fieldSize, const char* what)
{
    if (text.empty()) Fail(std::string("empty ") + what);
    if (int32(text.size()) > fieldSize - 1)
        Fail(std::string(what) + " longer than " + std::to_string(fieldSize - 1) + " characters: \"" +
             text + "\"");
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7E) Fail(std::string(what) + " holds a character outside printable ASCII");
    }
}

const std::set<std::string> kTypes = {"Label", "Index", "Card", "Paper", "Specialty", "Transparency", "Transfer"};

struct Generator {
    std::map<std::string, std::vector<Finish>> finishes;
    Category category;
    bool haveCategory = false;
    std::vector<LabelStockFields> records;
    std::set<std::string> itemNumbers;
    std::set<std::string> categoryNames;
    std::string recentItem;
    int recentLine = 0;

    void FinishLine(const std::vector<std::string>& columns)
    {
        // finish <id> | <suffix> <text> | ...
        std::string id = Trim(columns[0].substr(6));
        if (id.empty() || columns.size() < 2) Fail("finish needs an id and at least one finish");
        if (finishes.count(id)) Fail("finish list \"" + id + "\" defined twice");
        std::vector<Finish> list;
        for (size_t i = 1; i < columns.size(); ++i) {
            size_t blank = columns[i].find(' ');
            if (blank == std::string::npos) Fail("finish needs a suffix and a text: \"" + columns[i] + "\"");
            Finish finish{columns[i].substr(0, blank), Trim(columns[i].substr(blank + 1))};
            if (finish.suffix == "-") finish.suffix.clear();
            list.push_back(finish);
        }
        finishes[id] = list;
    }

    void CategoryLine(const std::vector<std::string>& columns)
    {
        // category <name> | <type> | letter|a4
        if (columns.size() != 3) Fail("category needs a name, a type and a sheet");
        category.name = Trim(columns[0].substr(8));
        category.type = columns[1];
        category.sheet = columns[2];
        CheckText(category.name, kLabelCategorySize, "category");
        if (!kTypes.count(category.type)) Fail("unknown type \"" + category.type + "\"");
        if (category.sheet == "letter") {
            category.sheetWidth = 8.5;
            category.sheetHeight = 11;
        } else if (category.sheet == "a4") {
            category.sheetWidth = 210 / kMillimetresPerInch;
            category.sheetHeight = 297 / kMillimetresPerInch;
        } else {
            Fail("unknown sheet \"" + category.sheet + "\"");
        }
        // The sheet is told by the category's name, so that the name says which paper it needs.
        bool saysA4 = category.name.find("(A4)") != std::string::npos;
        if (saysA4 != (category.sheet == "a4")) Fail("only A4 categories carry \"(A4)\" in their name");
        if (!categoryNames.insert(category.name).second) Fail("category \"" + category.name + "\" given twice");
        haveCategory = true;
    }

    void ProductLine(const std::vector<std::string>& c)
    {
        // item | description | unit | width | height | top | left | hspace | vspace | across | down |
        // radius | finishes
        if (!haveCategory) Fail("product row before the first category");
        if (c.size() != 13) Fail("a product row has 13 columns");
        const std::string& unitText = c[2];
        double scale = 1;
        if (unitText == "mm") scale = 1 / kMillimetresPerInch;
        else if (unitText != "in") Fail("unit is in or mm");
        double width = ParseLength(c[3]) * scale;
        double height = ParseLength(c[4]) * scale;
        double top = ParseLength(c[5]) * scale;
        double left = ParseLength(c[6]) * scale;
        double hspace = ParseLength(c[7]) * scale;
        double vspace = ParseLength(c[8]) * scale;
        int32 across = ParseCount(c[9]);
        int32 down = ParseCount(c[10]);
        bool round = c[11] == "round";
        double radius = round ? std::min(width, height) / 2 : ParseLength(c[11]) * scale;
        if (width <= 0 || height <= 0) Fail("a label has a size");
        if (radius > std::min(width, height) / 2 + kFitTolerance) Fail("corner radius larger than half the label");

        double right = left + across * width + (across - 1) * hspace;
        double bottom = top + down * height + (down - 1) * vspace;
        if (right > category.sheetWidth + kFitTolerance || bottom > category.sheetHeight + kFitTolerance)
            Fail("the labels do not fit on the " + category.sheet + " sheet");

        auto list = finishes.find(c[12]);
        if (list == finishes.end()) Fail("unknown finish list \"" + c[12] + "\"");

        std::string size;
        if (round && width == height) size = c[3] + " " + unitText + " round";
        else size = c[3] + " x " + c[4] + " " + unitText + (round ? " oval" : "");
        std::string perSheet = across * down > 1 ? ", " + std::to_string(across * down) + " per sheet" : "";

        for (const Finish& finish : list->second) {
            LabelStockFields r;
            std::string item = c[0] + finish.suffix;
            std::string name = c[1] + " " + size + perSheet + ", " + finish.text;
            CheckText(item, kLabelItemNumberSize, "item number");
            CheckText(name, kLabelNameSize, "name");
            if (!itemNumbers.insert(item).second) Fail("item number " + item + " given twice");
            SetLabelText(r.itemNumber, kLabelItemNumberSize, item.c_str());
            SetLabelText(r.category, kLabelCategorySize, category.name.c_str());
            SetLabelText(r.name, kLabelNameSize, name.c_str());
            SetLabelText(r.type, kLabelTypeSize, category.type.c_str());
            r.width = width;
            r.height = height;
            r.topMargin = top;
            r.leftMargin = left;
            r.verticalSpacing = vspace;
            r.horizontalSpacing = hspace;
            // The pitch is stored beside the spacing; it is always the size plus the spacing.
            r.verticalPitch = height + vspace;
            r.horizontalPitch = width + hspace;
            r.cornerRadius = radius;
            r.across = across;
            r.down = down;
            r.unit = 1; // inches
            r.recent = 0;
            records.push_back(r);
        }
    }

    void RecentLine(const std::string& line)
    {
        if (!recentItem.empty()) Fail("only one record is marked recent");
        recentItem = Trim(line.substr(6));
        recentLine = g_line;
    }

    void Read(const std::string& path)
    {
        std::ifstream in(path);
        if (!in) Fail("cannot open the source table");
        std::string line;
        while (std::getline(in, line)) {
            ++g_line;
            std::string text = Trim(line);
            if (text.empty() || text[0] == '#') continue;
            std::vector<std::string> columns = SplitColumns(text);
            if (text.rfind("finish ", 0) == 0) FinishLine(columns);
            else if (text.rfind("category ", 0) == 0) CategoryLine(columns);
            else if (text.rfind("recent ", 0) == 0) RecentLine(text);
            else ProductLine(columns);
        }
        g_line = recentLine;
        if (recentItem.empty()) Fail("no record is marked recent");
        bool found = false;
        for (LabelStockFields& r : records) {
            if (recentItem == r.itemNumber) {
                r.recent = 1;
                found = true;
            }
        }
        if (!found) Fail("the recent item " + recentItem + " is not in the table");
    }

    std::vector<uint8> Image() const
    {
        plat::ByteWriter out;
        out.U32LE(kCatalogueSignature);
        out.I32LE(kCatalogueVersion);
        out.I32LE(int32(records.size()));
        for (const LabelStockFields& r : records) {
            out.I32LE(kLabelStockDataSize);
            EncodeLabelStockFields(r, out);
        }
        return out.Take();
    }

    void PrintSummary() const
    {
        std::map<std::string, int> types;
        for (const LabelStockFields& r : records) types[r.type]++;
        printf("%zu records, %zu categories\n", records.size(), categoryNames.size());
        for (const auto& [type, count] : types) printf("  %-12s %d\n", type.c_str(), count);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s <source table> <output file> [--summary]\n", argv[0]);
        return 2;
    }
    g_sourceName = argv[1];
    Generator generator;
    generator.Read(argv[1]);
    std::vector<uint8> image = generator.Image();

    // Write beside the target and rename, so an interrupted build never leaves half an image.
    std::string temporary = std::string(argv[2]) + ".tmp";
    FILE* out = fopen(temporary.c_str(), "wb");
    if (!out || fwrite(image.data(), 1, image.size(), out) != image.size() || fclose(out) != 0) {
        fprintf(stderr, "cannot write %s\n", temporary.c_str());
        return 1;
    }
    if (rename(temporary.c_str(), argv[2]) != 0) {
        fprintf(stderr, "cannot rename %s\n", temporary.c_str());
        return 1;
    }
    if (argc > 3 && strcmp(argv[3], "--summary") == 0) generator.PrintSummary();
    return 0;
}
