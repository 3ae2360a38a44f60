// Text output and measuring of the device context.
#include "platform/Cp1252.h"
#include "platform/DcPaint.h"
#include "platform/FontFaces.h"
#include "platform/SlotText.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#ifndef M_PI
#define M_PI 3.14159265358979323846
#endif

namespace plat {

using gdi_detail::Get;

int32 Dc::RealFont::Advance(uint8 c)
{
    if (advances[c] < 0) {
        QFontMetrics m(font);
        advances[c] = m.horizontalAdvance(QChar(Cp1252ToUnicode(c)));
    }
    return advances[c];
}

int64 Dc::RealFont::Glyph(uint8 c)
{
    if (glyphs[c] == kGlyphUnknown) {
        const QList<quint32> found = raw.glyphIndexesForString(QString(QChar(Cp1252ToUnicode(c))));
        glyphs[c] = found.size() == 1 ? int64(found[0]) : kNoSingleGlyph;
    }
    return glyphs[c];
}

namespace {

QFont::StyleHint HintFor(const LogFont& lf)
{
    switch (lf.pitchAndFamily & 0xF0) {
    case FF_ROMAN: return QFont::Serif;
    case FF_SWISS: return QFont::SansSerif;
    case FF_MODERN: return QFont::Monospace;
    case FF_SCRIPT: return QFont::Cursive;
    case FF_DECORATIVE: return QFont::Decorative;
    default: return (lf.pitchAndFamily & 3) == FIXED_PITCH ? QFont::Monospace : QFont::SansSerif;
    }
}

// FNV-1a over a font's description, its scale and the monochrome flag.
uint64 FontKeyHash(const LogFont& lf, int64 scaleKey, bool mono)
{
    uint64 h = 14695981039346656037ull;
    auto mix = [&h](uint64 v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    mix(uint32(lf.height));
    mix(uint32(lf.width));
    mix(uint32(lf.escapement));
    mix(uint32(lf.orientation));
    mix(uint32(lf.weight));
    mix(uint64(lf.italic) | uint64(lf.underline) << 8 | uint64(lf.strikeOut) << 16 | uint64(lf.charSet) << 24 |
        uint64(lf.outPrecision) << 32 | uint64(lf.clipPrecision) << 40 | uint64(lf.quality) << 48 |
        uint64(lf.pitchAndFamily) << 56);
    for (char c : lf.faceName) {
        if (c == '\0') break;
        h ^= uint8(c);
        h *= 1099511628211ull;
    }
    mix(uint64(scaleKey));
    mix(mono ? 1 : 0);
    return h;
}

constexpr int32 kDefaultCellHeight = 16; // a height of 0 asks for the default size
constexpr int32 kMaxPixelSize = 16384;

} // namespace

std::shared_ptr<Dc::RealFont> Dc::Realize()
{
    auto* f = Get(state_.font);
    if (!f) f = Get(GetStockFont(SYSTEM_FONT));
    const bool mono = memory_ && IsMonoBitmap(state_.bitmap);
    const double scale = std::abs(ScaleY());
    const int64 scaleKey = std::llround(std::min(scale, 1e12) * 4096.0);
    // Fonts are looked up by what they describe, not by handle: drawing code makes and deletes
    // a font for each piece of text, and realising one costs far more than drawing it.
    const LogFont& lf = f->desc;
    if (lastFont_ && lastFont_->scaleKey == scaleKey && lastFont_->mono == mono && lastFont_->desc == lf)
        return lastFont_;
    const uint64 key = FontKeyHash(lf, scaleKey, mono);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        const RealFont& known = *it->second;
        if (known.desc == lf && known.scaleKey == scaleKey && known.mono == mono) {
            lastFont_ = it->second;
            return it->second;
        }
    }
    if (fonts_.size() > 64) fonts_.clear();

    auto real = std::make_shared<RealFont>();
    real->desc = lf;
    real->scaleKey = scaleKey;
    real->mono = mono;
    real->advances.fill(-1);
    real->glyphs.fill(RealFont::kGlyphUnknown);
    QFont font(FromCp1252(SlotText(lf.faceName)));
    font.setStyleHint(HintFor(lf));
    font.setFixedPitch((lf.pitchAndFamily & 3) == FIXED_PITCH);
    font.setWeight(QFont::Weight(std::clamp(lf.weight == 0 ? FW_NORMAL : lf.weight, 1, 1000)));
    font.setItalic(lf.italic != 0);
    font.setUnderline(lf.underline != 0);
    font.setStrikeOut(lf.strikeOut != 0);
    font.setKerning(false);
    font.setStyleStrategy(mono || lf.quality == NONANTIALIASED_QUALITY ? QFont::NoAntialias
                                                                       : QFont::PreferDefault);
    int32 em;
    if (lf.height < 0) {
        em = int32(std::lround(-double(lf.height) * scale));
    } else {
        // A cell height: the em size whose ascent plus descent comes to it.
        const double cell = (lf.height == 0 ? kDefaultCellHeight : lf.height) * scale;
        QFont probe = font;
        probe.setPixelSize(100);
        QFontMetricsF pm(probe);
        const double ratio = (pm.ascent() + pm.descent()) / 100.0;
        em = int32(std::lround(cell / (ratio > 0 ? ratio : 1.0)));
    }
    font.setPixelSize(std::clamp(em, 1, kMaxPixelSize));
    if (lf.width != 0) {
        const double avg = QFontMetricsF(font).averageCharWidth();
        if (avg > 0)
            font.setStretch(std::clamp(int(std::lround(100.0 * std::abs(lf.width * ScaleX()) / avg)), 1, 4000));
    }
    real->font = font;
    real->raw = QRawFont::fromFont(font);
    QFontMetrics m(font);
    real->ascent = m.ascent();
    real->descent = m.descent();
    real->internalLeading = std::max(0, real->ascent + real->descent - font.pixelSize());
    real->externalLeading = std::max(0, m.leading());
    real->aveCharWidth = m.averageCharWidth();
    real->maxCharWidth = m.maxWidth();
    real->angle = lf.escapement / 10.0;
    fonts_[key] = real;
    lastFont_ = real;
    return real;
}

QFont Dc::RealizedFont() { return Realize()->font; }

std::string Dc::GetTextFace() { return ToCp1252(QFontInfo(Realize()->font).family()); }

bool Dc::GetTextMetrics(TextMetric& tm)
{
    auto real = Realize();
    const double sx = std::abs(ScaleX()), sy = std::abs(ScaleY());
    auto ly = [sy](int32 v) { return int32(std::lround(v / sy)); };
    auto lx = [sx](int32 v) { return int32(std::lround(v / sx)); };
    tm = TextMetric{};
    tm.ascent = ly(real->ascent);
    tm.descent = ly(real->descent);
    tm.height = tm.ascent + tm.descent;
    tm.internalLeading = ly(real->internalLeading);
    tm.externalLeading = ly(real->externalLeading);
    tm.aveCharWidth = lx(real->aveCharWidth);
    tm.maxCharWidth = lx(real->maxCharWidth);
    tm.weight = real->desc.weight == 0 ? FW_NORMAL : real->desc.weight;
    tm.italic = real->desc.italic ? 1 : 0;
    tm.underlined = real->desc.underline ? 1 : 0;
    tm.struckOut = real->desc.strikeOut ? 1 : 0;
    // The face drawn with, not the one asked for: callers compare the two to find replacements.
    if (!real->faceKnown) {
        const RealizedFace face = RealizedFaceOf(QFontInfo(real->font).family(), real->desc.charSet);
        real->facePitchAndFamily = face.pitchAndFamily;
        real->faceCharSet = face.charSet;
        real->faceKnown = true;
    }
    tm.pitchAndFamily = real->facePitchAndFamily;
    tm.charSet = real->faceCharSet;
    return true;
}

bool Dc::GetTextExtentPoint(const char* text, int32 count, Size& size)
{
    size = {};
    if (count < 0 || (count > 0 && !text)) return false;
    auto real = Realize();
    int64 width = 0;
    for (int32 i = 0; i < count; ++i) width += real->Advance(uint8(text[i]));
    size.cx = int32(std::lround(double(width) / std::abs(ScaleX())));
    size.cy = int32(std::lround(double(real->ascent + real->descent) / std::abs(ScaleY())));
    return true;
}

bool Dc::TextOut(int32 x, int32 y, const char* text, int32 count)
{
    if (count < 0 || (count > 0 && !text)) return false;
    Note("TextOut", {x, y, count});
    if (pathOpen_) return true; // glyph outlines do not go into paths
    const QString s = FromCp1252(std::string_view(text, size_t(count)));
    return DrawText(x, y, 0, nullptr, s, TextAdvances(*Realize(), s, nullptr, 0));
}

bool Dc::ExtTextOut(int32 x, int32 y, uint32 options, const Rect* rect, const char* text, int32 count,
                    const int32* advances)
{
    if (count < 0 || (count > 0 && !text)) return false;
    Note("ExtTextOut", {x, y, int64(options), count});
    if (pathOpen_) return true;
    const QString s = FromCp1252(std::string_view(text, size_t(count)));
    return DrawText(x, y, options, rect, s, TextAdvances(*Realize(), s, advances, options));
}

bool Dc::ExtTextOutW(int32 x, int32 y, uint32 options, const Rect* rect, const char16_t* text,
                     int32 count, const int32* advances)
{
    if (count < 0 || (count > 0 && !text)) return false;
    Note("ExtTextOut", {x, y, int64(options), count});
    if (pathOpen_) return true;
    const QString s = count ? QString(reinterpret_cast<const QChar*>(text), count) : QString();
    return DrawText(x, y, options, rect, s, TextAdvances(*Realize(), s, advances, options));
}

std::vector<int32> Dc::TextAdvances(RealFont& real, const QString& text, const int32* advances,
                                    uint32 options) const
{
    const size_t n = size_t(text.size());
    std::vector<int32> out(n, 0);
    if (advances) {
        // Positions are rounded as running sums, so the small errors do not add up.
        const double sx = std::abs(ScaleX());
        const size_t step = (options & ETO_PDY) ? 2 : 1;
        int64 logical = 0;
        int64 last = 0;
        for (size_t i = 0; i < n; ++i) {
            logical += advances[i * step];
            const int64 at = std::llround(std::clamp(double(logical) * sx, -1e15, 1e15));
            out[i] = ClampToInt32(at - last);
            last = at;
        }
        return out;
    }
    // Characters of the code page take the font's cached advances; the metrics are made only
    // for the others.
    std::optional<QFontMetrics> metrics;
    auto measured = [&]() -> const QFontMetrics& {
        if (!metrics) metrics.emplace(real.font);
        return *metrics;
    };
    for (size_t i = 0; i < n; ++i) {
        const QChar c = text[qsizetype(i)];
        uint8 byte = 0;
        if (c.isHighSurrogate() && i + 1 < n && text[qsizetype(i + 1)].isLowSurrogate()) {
            out[i] = measured().horizontalAdvance(text.mid(qsizetype(i), 2));
            ++i; // the low half adds nothing
        } else if (UnicodeToCp1252(c.unicode(), byte)) {
            out[i] = real.Advance(byte);
        } else {
            out[i] = measured().horizontalAdvance(c);
        }
    }
    return out;
}

bool Dc::DrawText(int32 x, int32 y, uint32 options, const Rect* rect, const QString& s,
                  const std::vector<int32>& advances)
{
    auto real = Realize();
    const bool updateCp = state_.textAlign & TA_UPDATECP;
    const QPointF ref = ToDevice(updateCp ? state_.cp : Point{x, y});
    const int32 count = int32(s.size());

    int64 width = 0;
    for (int32 a : advances) width += a;

    // The baseline turns with the escapement and, under a turning world transform, with the
    // transform's own rotation; glyphs are never mirrored.
    double degrees = real->angle;
    if (Turned()) {
        const QTransform t = state_.world * state_.page.Transform();
        degrees += std::atan2(-t.m12(), t.m11()) * 180.0 / M_PI;
    }
    const double a = degrees * M_PI / 180.0;
    const QPointF along(std::cos(a), -std::sin(a)), down(std::sin(a), std::cos(a));
    const QPointF origin = TextOrigin(ref, along, down, width, *real);

    if (updateCp) {
        QPointF next = ref;
        if ((state_.textAlign & TA_HORZ_MASK) == TA_LEFT) next = ref + along * double(width);
        else if ((state_.textAlign & TA_HORZ_MASK) == TA_RIGHT) next = ref - along * double(width);
        state_.cp = DPtoLP(Point{int32(std::lround(next.x())), int32(std::lround(next.y()))});
    }

    const bool mono = memory_ && IsMonoBitmap(state_.bitmap);
    auto colour = [mono](ColorRef c) {
        QColor q = ToQColor(c);
        if (mono) q = (q.red() + q.green() + q.blue() >= 384) ? Qt::white : Qt::black;
        return q;
    };
    const QRegion box = rect ? LogicalRectPixels(*rect) : QRegion();
    if (rect && (options & ETO_OPAQUE)) {
        Paint fill;
        fill.kind = Paint::Solid;
        fill.color = ToQRgb(state_.bkColor) & 0x00FFFFFFu;
        if (mono) fill.color = colour(state_.bkColor).rgb() & 0x00FFFFFFu;
        PaintPixels(box, fill);
    }
    if (count == 0) return true;

    QImage* img = SurfaceImage();
    std::unique_ptr<QPainter> own;
    QPainter* p = nullptr;
    const bool clipped = rect && (options & ETO_CLIPPED);
    // Turned text is drawn in a turned painter; straight text at its place, so a vector
    // device's painter keeps its transform (each change is repeated in a page description).
    const bool turned = degrees != 0.0;
    QPointF at0(0, 0);
    bool devicePainter = false;
    if (img && !img->isNull()) {
        p = ImageTextPainter(*img, clipped ? &box : nullptr, own);
    } else {
        p = device_ ? device_->Painter() : nullptr;
        if (!p) return false;
        devicePainter = true;
        // Nothing shows through an empty clip.
        const QRegion textClip = state_.hasClip ? state_.clip.intersected(box) : box;
        if (!ReadyPainter(p) || (clipped && textClip.isEmpty())) return true;
        if (turned) p->save();
        if (clipped) p->setClipRegion(textClip);
    }
    if (turned || !devicePainter) {
        p->translate(origin);
        p->rotate(-degrees);
    } else {
        at0 = origin;
    }
    if (state_.bkMode == OPAQUE)
        p->fillRect(QRectF(at0.x(), at0.y() - real->ascent, double(width), real->ascent + real->descent),
                    colour(state_.bkColor));
    const QColor ink = colour(state_.textColor);
    if (p->pen().style() != Qt::SolidLine || p->pen().color() != ink) p->setPen(ink);
    // A page description keeps every glyph it is given, clipped or not, and a reader finds the
    // text of them all: straight text on a vector device leaves out the characters whose cell
    // lies wholly outside the clip.
    const bool dropHidden = devicePainter && !turned && (clipped || state_.hasClip);
    QRegion shown;
    if (dropHidden) shown = !clipped ? state_.clip : state_.hasClip ? state_.clip.intersected(box) : box;
    auto hidden = [&](int64 at, int32 advance) {
        if (!dropHidden) return false;
        // With room for a slanted or overhanging glyph's ink.
        const int overhang = real->ascent / 2 + 1;
        const QRect cell(int(std::floor(at0.x() + double(at))) - overhang, int(std::floor(at0.y())) - real->ascent - 1,
                         std::max(advance, 0) + 2 * overhang, real->ascent + real->descent + 2);
        return !shown.intersects(cell);
    };
    if (real->raw.isValid()) {
        // One glyph per code point, placed at the running sum of the advances before it.
        QList<quint32> all = real->raw.glyphIndexesForString(s);
        QList<quint32> glyphs;
        QList<QPointF> positions;
        glyphs.reserve(all.size());
        positions.reserve(all.size());
        int64 at = 0;
        qsizetype g = 0;
        for (int32 i = 0; i < count; ++i) {
            const bool lowHalf = i > 0 && s[i].isLowSurrogate() && s[i - 1].isHighSurrogate();
            if (!lowHalf) {
                int32 advance = advances[size_t(i)];
                if (i + 1 < count && s[i + 1].isLowSurrogate() && s[i].isHighSurrogate()) advance += advances[size_t(i + 1)];
                if (g < all.size() && !hidden(at, advance)) {
                    glyphs.push_back(all[g]);
                    positions.push_back(QPointF(double(at), 0));
                }
                ++g;
            }
            at += advances[size_t(i)];
        }
        QGlyphRun run;
        run.setRawFont(real->raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        run.setUnderline(real->desc.underline != 0);
        run.setStrikeOut(real->desc.strikeOut != 0);
        if (!glyphs.isEmpty()) p->drawGlyphRun(at0, run);
    } else {
        p->setFont(real->font);
        int64 at = 0;
        for (int32 i = 0; i < count; ++i) {
            if (!hidden(at, advances[size_t(i)])) p->drawText(at0 + QPointF(double(at), 0), s.mid(i, 1));
            at += advances[size_t(i)];
        }
    }
    if (devicePainter && turned) p->restore();
    if (own && textRuns_ > 0) runPainter_ = std::move(own);
    return true;
}

QPointF Dc::TextOrigin(QPointF ref, QPointF along, QPointF down, int64 width, const RealFont& real) const
{
    double h = 0;
    switch (state_.textAlign & TA_HORZ_MASK) {
    case TA_RIGHT: h = -double(width); break;
    case TA_CENTER: h = -double(width / 2); break;
    default: break;
    }
    double v = 0;
    switch (state_.textAlign & TA_VERT_MASK) {
    case TA_BASELINE: v = 0; break;
    case TA_BOTTOM: v = -real.descent; break;
    default: v = real.ascent; break;
    }
    return ref + along * h + down * v;
}

QPainter* Dc::ImageTextPainter(QImage& img, const QRegion* clip, std::unique_ptr<QPainter>& own)
{
    QPainter* p = nullptr;
    if (runPainter_ && runPainter_->device() == &img) {
        p = runPainter_.get();
        p->resetTransform();
    } else {
        runPainter_.reset();
        own = std::make_unique<QPainter>(&img);
        p = own.get();
        p->setRenderHint(QPainter::Antialiasing, false);
    }
    // A painter on the surface is clipped to it already: a clip is set only when the context or
    // the call has one.
    if (clip || state_.hasClip || SurfaceRect() != Rect{0, 0, img.width(), img.height()})
        p->setClipRegion(clip ? Visible().intersected(*clip) : Visible());
    else if (p->hasClipping())
        p->setClipping(false);
    return p;
}

bool Dc::TextOutEach(const Point* points, const std::string_view* texts, int32 count)
{
    auto oneByOne = [&] {
        bool ok = true;
        for (int32 i = 0; i < count; ++i) ok = TextOut(points[i].x, points[i].y, texts[i].data(), int32(texts[i].size())) && ok;
        return ok;
    };
    QImage* img = SurfaceImage();
    if (count <= 0 || pathOpen_ || !img || img->isNull() || (state_.textAlign & TA_UPDATECP) || state_.bkMode == OPAQUE ||
        Turned())
        return oneByOne();
    auto real = Realize();
    if (!real->raw.isValid() || real->angle != 0.0 || real->desc.underline || real->desc.strikeOut) return oneByOne();

    // Each glyph where TextOut would place it: at its text's origin (aligned as TextOut aligns
    // it) and the advances before it. When every origin is a whole pixel, one run of glyphs at
    // those places gives the pixels the calls one by one give.
    // Each character's glyph as the raw font maps it, known per font after its first use.
    qsizetype characters = 0;
    for (int32 i = 0; i < count; ++i) characters += qsizetype(texts[i].size());
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(characters);
    positions.reserve(characters);
    const QPointF along(std::cos(0.0), -std::sin(0.0)), down(std::sin(0.0), std::cos(0.0));
    for (int32 i = 0; i < count; ++i) {
        const std::string_view text = texts[i];
        int64 width = 0;
        for (char c : text) width += real->Advance(uint8(c));
        const QPointF origin = TextOrigin(ToDevice(points[i]), along, down, width, *real);
        if (origin.x() != std::floor(origin.x()) || origin.y() != std::floor(origin.y())) return oneByOne();
        int64 at = 0;
        for (char c : text) {
            const int64 glyph = real->Glyph(uint8(c));
            if (glyph < 0) return oneByOne();
            glyphs.push_back(quint32(glyph));
            positions.push_back(QPointF(origin.x() + double(at), origin.y()));
            at += real->Advance(uint8(c));
        }
    }
    for (int32 i = 0; i < count; ++i) Note("TextOut", {points[i].x, points[i].y, int64(texts[i].size())});
    if (glyphs.isEmpty()) return true;

    std::unique_ptr<QPainter> own;
    QPainter* p = ImageTextPainter(*img, nullptr, own);
    QColor ink = ToQColor(state_.textColor);
    if (memory_ && IsMonoBitmap(state_.bitmap)) ink = (ink.red() + ink.green() + ink.blue() >= 384) ? Qt::white : Qt::black;
    if (p->pen().style() != Qt::SolidLine || p->pen().color() != ink) p->setPen(ink);
    QGlyphRun run;
    run.setRawFont(real->raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p->drawGlyphRun(QPointF(0, 0), run);
    if (own && textRuns_ > 0) runPainter_ = std::move(own);
    return true;
}

Dc::TextRun::~TextRun()
{
    if (--dc_.textRuns_ == 0) dc_.runPainter_.reset();
}

} // namespace plat
