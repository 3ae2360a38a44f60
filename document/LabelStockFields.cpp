/*
 * Turns the label-stock fields into their fixed byte layout and back, and cuts texts to fit their
 * fields. Encoding and decoding hand a visitor to the same walk over a field table, and the
 * decoder ends that walk at the first field that does not fit. The text setters leave a field
 * zero-padded, the form in which the encoder writes it.
 */
#include "document/LabelStockFields.h"

#include <algorithm>
#include <cstring>

namespace {

// One stored field: a text of a fixed width, a double or a 32-bit integer.
struct FieldRef {
    enum Kind { Text, Double, Int } kind;
    // The pointer also drops const, so a visitor walking const fields may only read through it.
    void* data;
    int32 size; // stored bytes
};

// The fields in stored order. The same table drives writing and reading, so the two cannot
// disagree about the layout.
template <typename Fields, typename Visit>
void ForEachField(Fields& f, Visit&& visit)
{
    auto text = [](auto& field) { return FieldRef{FieldRef::Text, (void*)field, int32(sizeof field)}; };
    auto num = [](auto& value) { return FieldRef{FieldRef::Double, (void*)&value, 8}; };
    auto i32 = [](auto& value) { return FieldRef{FieldRef::Int, (void*)&value, 4}; };
    // This order is the file format. The texts fill bytes 0 to 224, width starts at 225, across at
    // 297, and the data ends at 313. A new field belongs at the end, where shorter records simply
    // stop before it.
    const FieldRef fields[] = {
        text(f.itemNumber),      text(f.category),          text(f.name),
        text(f.type),            num(f.width),              num(f.height),
        num(f.topMargin),        num(f.leftMargin),         num(f.verticalSpacing),
        num(f.horizontalSpacing), num(f.verticalPitch),     num(f.horizontalPitch),
        num(f.cornerRadius),     i32(f.across),             i32(f.down),
        i32(f.unit),             i32(f.recent),
    };
    for (const FieldRef& field : fields) {
        if (!visit(field)) break;
    }
}

} // namespace

void EncodeLabelStockFields(const LabelStockFields& fields, plat::ByteWriter& out)
{
    ForEachField(fields, [&out](const FieldRef& field) {
        switch (field.kind) {
        case FieldRef::Text: {
            const char* text = static_cast<const char*>(field.data);
            // Stopping at the first zero keeps leftover bytes out of the file: "A12" in the
            // 16-byte item number is written as 3 characters and 13 zeros.
            size_t length = strnlen(text, size_t(field.size - 1));
            out.Bytes(text, length);
            out.Fill(0, size_t(field.size) - length);
            break;
        }
        case FieldRef::Double: out.F64LE(*static_cast<const double*>(field.data)); break;
        case FieldRef::Int: out.I32LE(*static_cast<const int32*>(field.data)); break;
        }
        return true;
    });
}

size_t DecodeLabelStockFields(plat::ByteReader& in, size_t limit, LabelStockFields& fields)
{
    size_t taken = 0;
    ForEachField(fields, [&](const FieldRef& field) {
        // With a limit of 230 the texts take 225 bytes, width would end at 233, and the walk stops
        // with 225 returned. Going on to a smaller field would read it from the wrong offset.
        if (taken + size_t(field.size) > limit || !in.Has(size_t(field.size))) return false;
        switch (field.kind) {
        case FieldRef::Text: {
            char* text = static_cast<char*>(field.data);
            in.Bytes(text, size_t(field.size));
            // A stored text that fills its whole width gives up its last character to the
            // terminator.
            text[field.size - 1] = 0;
            break;
        }
        case FieldRef::Double: *static_cast<double*>(field.data) = in.F64LE(); break;
        case FieldRef::Int: *static_cast<int32*>(field.data) = in.I32LE(); break;
        }
        taken += size_t(field.size);
        return true;
    });
    return taken;
}

void SetLabelText(char* field, int32 size, std::string_view text)
{
    if (size <= 0) return;
    // Without a zero in the text, find returns the largest size_t and size - 1 decides the cut.
    text = text.substr(0, std::min(text.find('\0'), size_t(size - 1)));
    const size_t length = text.copy(field, text.size());
    // The text is at most size - 1 long, so this writes at least one zero, the terminator.
    memset(field + length, 0, size_t(size) - length);
}

void SetLabelText(char* field, int32 size, const char* text)
{
    if (size <= 0) return;
    // The bounded scan reads no more than size - 1 characters of the source, however long it is.
    SetLabelText(field, size, text ? std::string_view(text, strnlen(text, size_t(size - 1))) : std::string_view());
}
