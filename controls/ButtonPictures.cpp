/*
 * Draws the button pictures with QPainter and caches them by upper-case name. LoadButtonBitmap
 * splits a name into caption and state letter, looks the caption up in the table from Specs, and
 * has Draw paint the state's face and then the glyph. The glyph functions place their shapes
 * relative to the rectangle they get and take ink and accent from the Look, so one shape serves
 * every state. ButtonBitmapNames walks the same table, so a row added there is both drawable and
 * listed.
 */
#include "controls/ButtonPictures.h"

#include <QFont>
#include <QHash>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace controls {

namespace {

// How one state of a picture looks: a face behind the glyph (hover and pressed
// only), the glyph's colours and, when pressed, a one-pixel push down and right.
struct Look {
    bool face = false;
    QColor faceTop, faceBottom, border;
    // The ink outlines or fills the main shape; the accent picks out details.
    QColor ink, accent;
    qreal shift = 0;
};

// Expects an upper-case letter, which LoadButtonBitmap provides; U and any unknown letter take the
// default branch.
Look LookFor(QChar state)
{
    Look look;
    switch (state.unicode()) {
    case 'F':
        look.face = true;
        look.faceTop = QColor(255, 255, 255);
        look.faceBottom = QColor(214, 226, 250);
        look.border = QColor(96, 128, 206);
        look.ink = QColor(22, 86, 196);
        look.accent = QColor(236, 120, 24);
        break;
    case 'D':
        look.face = true;
        look.faceTop = QColor(186, 202, 236);
        look.faceBottom = QColor(228, 235, 250);
        look.border = QColor(62, 90, 168);
        look.ink = QColor(18, 52, 130);
        look.accent = QColor(198, 92, 10);
        look.shift = 1;
        break;
    // Arrow and DirUpGlyph recognise the disabled state by the low saturation of this ink, so a
    // more colourful grey here would give them their enabled fill.
    case 'X':
        look.ink = QColor(150, 156, 172);
        look.accent = QColor(176, 180, 192);
        break;
    default:
        look.ink = QColor(38, 62, 122);
        look.accent = QColor(214, 104, 20);
        break;
    }
    return look;
}

using Glyph = std::function<void(QPainter&, const QRectF&, const Look&)>;

QPen InkPen(const Look& look, qreal width)
{
    return QPen(look.ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// ---- main bar (36 x 36) ----

void HelpGlyph(QPainter& p, const QRectF& r, const Look& look)
{
    p.setPen(InkPen(look, 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r.adjusted(2, 2, -2, -2));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // A size in pixels keeps the mark in proportion to the picture at any screen resolution: an
    // area 26 high gives int(16.12) = 16.
    f.setPixelSize(int(r.height() * 0.62));
    p.setFont(f);
    p.setPen(look.accent);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
}

void DeleteGlyph(QPainter& p, const QRectF& r, const Look& look)
{
    const qreal cx = r.center().x();
    p.setPen(InkPen(look, 2.2));
    p.setBrush(Qt::NoBrush);
    // Lid and handle.
    p.drawLine(QPointF(r.left() + 3, r.top() + 5), QPointF(r.right() - 3, r.top() + 5));
    p.drawLine(QPointF(cx - 3, r.top() + 2), QPointF(cx + 3, r.top() + 2));
    // Can.
    QPainterPath can;
    // The path is left unclosed, so no line is drawn across the mouth of the can under the lid.
    can.moveTo(r.left() + 6, r.top() + 8);
    can.lineTo(r.left() + 8, r.bottom() - 1);
    can.lineTo(r.right() - 8, r.bottom() - 1);
    can.lineTo(r.right() - 6, r.top() + 8);
    p.drawPath(can);
    p.setPen(QPen(look.accent, 1.8, Qt::SolidLine, Qt::RoundCap));
    // The ribs start 4 pixels apart and end 3.4 apart, leaning inward like the sides of the can.
    for (int i = -1; i <= 1; ++i)
        p.drawLine(QPointF(cx + 4 * i, r.top() + 11), QPointF(cx + 3.4 * i, r.bottom() - 4));
}

void SearchGlyph(QPainter& p, const QRectF& r, const Look& look)
{
    const QRectF lens(r.left() + 2, r.top() + 2, r.width() * 0.6, r.height() * 0.6);
    p.setPen(InkPen(look, 2.4));
    // An alpha of 40 out of 255 tints the glass and lets the background show through.
    p.setBrush(QColor(look.accent.red(), look.accent.green(), look.accent.blue(), 40));
    p.drawEllipse(lens);
    p.setPen(QPen(look.ink, 4.2, Qt::SolidLine, Qt::RoundCap));
    // The factor is the cosine of 45 degrees, so d leads from the centre to the lower right point
    // of the rim. In an area 26 wide the lens is 15.6 across and d is about 5.5; the extra 1.5
    // starts the thick handle just outside the rim.
    const qreal d = lens.width() / 2 * 0.7071;
    p.drawLine(lens.center() + QPointF(d + 1.5, d + 1.5), QPointF(r.right() - 2, r.bottom() - 2));
}

void ViewGlyph(QPainter& p, const QRectF& r, const Look& look)
{
    const qreal gap = 3;
    // A margin of 2 on both sides and one gap are taken off before halving: 26 - 4 - 3 = 19 gives
    // tiles of 9.5. Only the width is used, so the area has to be about square for the lower row
    // to fit.
    const qreal side = (r.width() - 4 - gap) / 2;
    p.setPen(InkPen(look, 1.6));
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            // An odd sum of row and column picks the accent, which colours the upper right and
            // lower left tiles.
            p.setBrush((row + col) % 2 ? look.accent : QColor(Qt::white));
            p.drawRoundedRect(
                QRectF(r.left() + 2 + col * (side + gap), r.top() + 2 + row * (side + gap), side, side), 2,
                2);
        }
    }
}

void VolumeGlyph(QPainter& p, const QRectF& r, const Look& look)
{
    const qreal cy = r.center().y();
    QPainterPath speaker;
    speaker.moveTo(r.left() + 2, cy - 4);
    speaker.lineTo(r.left() + 7, cy - 4);
    speaker.lineTo(r.left() + 13, cy - 10);
    speaker.lineTo(r.left() + 13, cy + 10);
    speaker.lineTo(r.left() + 7, cy + 4);
    speaker.lineTo(r.left() + 2, cy + 4);
    speaker.closeSubpath();
    p.setPen(InkPen(look, 1.6));
    p.setBrush(look.ink);
    p.drawPath(speaker);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(look.accent, 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        // The radii 4, 8 and 12 share a centre at the speaker's mouth, left + 13, so the widest
        // wave reaches left + 25 in an area 26 wide.
        const qreal radius = 4 + 4 * i;
        // Qt measures arcs in sixteenths of a degree, counterclockwise from three o'clock;
        // starting at -45 and sweeping 90 keeps only the part that opens to the right.
        p.drawArc(QRectF(r.left() + 13 - radius, cy - radius, 2 * radius, 2 * radius), -45 * 16, 90 * 16);
    }
}

// ---- maker's logo (156 x 29) ----

void LogoGlyph(QPainter& p, const QRectF& r, const Look& look)
{
    // A lightning-bolt emblem and the maker's name.
    QPainterPath bolt;
    // The bolt's height scales with the area while its horizontal offsets are fixed pixels. It
    // ends at left + 20, which leaves room before the name at left + 26.
    const qreal x = r.left() + 4, y = r.top() + 1, h = r.height() - 2;
    bolt.moveTo(x + 10, y);
    bolt.lineTo(x + 2, y + h * 0.58);
    bolt.lineTo(x + 8, y + h * 0.58);
    bolt.lineTo(x + 5, y + h);
    bolt.lineTo(x + 16, y + h * 0.38);
    bolt.lineTo(x + 10, y + h * 0.38);
    bolt.lineTo(x + 14, y);
    bolt.closeSubpath();
    p.setPen(QPen(look.ink, 1.2));
    p.setBrush(look.accent);
    p.drawPath(bolt);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setItalic(true);
    f.setPixelSize(int(r.height() * 0.72));
    p.setFont(f);
    p.setPen(look.ink);
    p.drawText(r.adjusted(26, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Dravik"));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(int(r.height() * 0.34));
    p.setFont(small);
    p.setPen(look.accent);
    p.drawText(r.adjusted(0, 0, -2, 0), Qt::AlignBottom | Qt::AlignRight, QStringLiteral("online"));
}

// ---- transport bar (18 x 15) ----

void RestartGlyph(QPainter& p, const QRectF& r, const Look& look)
{
    p.setPen(Qt::NoPen);
    p.setBrush(look.ink);
    p.drawRect(QRectF(r.left() + 2, r.top() + 2, 2, r.height() - 4));
    QPolygonF tri;
    // The tip sits at left + 4.5, half a pixel clear of the bar that ends at left + 4.
    tri << QPointF(r.left() + 4.5, r.center().y()) << QPointF(r.right() - 2, r.top() + 2)
        << QPointF(r.right() - 2, r.bottom() - 2);
    p.drawPolygon(tri);
}

void StopGlyph(QPainter& p, const QRectF& r, const Look& look)
{
    p.setPen(Qt::NoPen);
    p.setBrush(look.ink);
    // The side follows the height, the shorter dimension here: an area 13 high gives a square of
    // 8, centred both ways.
    const qreal side = r.height() - 5;
    p.drawRect(QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side));
}

void PlayGlyph(QPainter& p, const QRectF& r, const Look& look)
{
    p.setPen(Qt::NoPen);
    p.setBrush(look.ink);
    QPolygonF tri;
    tri << QPointF(r.left() + 5, r.top() + 2) << QPointF(r.right() - 4, r.center().y())
        << QPointF(r.left() + 5, r.bottom() - 2);
    p.drawPolygon(tri);
}

// ---- tools bar (32 x 21) ----

QRectF Screen(QPainter& p, const QRectF& r, const Look& look)
{
    // The 7 pixels kept free below the screen, less its top margin of 2, hold the stand: a base
    // line and a post up to the frame.
    const QRectF screen(r.left() + 5, r.top() + 2, r.width() - 10, r.height() - 7);
    p.setPen(InkPen(look, 1.4));
    p.setBrush(Qt::white);
    p.drawRoundedRect(screen, 1.5, 1.5);
    p.drawLine(QPointF(r.center().x() - 4, r.bottom() - 2), QPointF(r.center().x() + 4, r.bottom() - 2));
    p.drawLine(QPointF(r.center().x(), screen.bottom()), QPointF(r.center().x(), r.bottom() - 2));
    // Hands back the part inside the frame so that the caller's scene leaves the outline visible:
    // a 30 x 19 area gives a 20 x 12 screen and a scene of 16 x 8.
    return screen.adjusted(2, 2, -2, -2);
}

void ScreenSaverGlyph(QPainter& p, const QRectF& r, const Look& look)
{
    const QRectF s = Screen(p, r, look);
    p.fillRect(s, QColor(24, 34, 72));
    p.setPen(Qt::NoPen);
    p.setBrush(look.accent);
    QPainterPath moon;
    moon.addEllipse(QRectF(s.left() + 2, s.top() + 1, 7, 7));
    QPainterPath bite;
    bite.addEllipse(QRectF(s.left() + 4.5, s.top(), 6, 6));
    // Cutting the second circle, which lies further up and right, out of the first leaves a
    // crescent open to the upper right.
    p.drawPath(moon.subtracted(bite));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(s.right() - 4, s.top() + 3), 1, 1);
    p.drawEllipse(QPointF(s.right() - 8, s.bottom() - 2), 0.8, 0.8);
}

void ExecutableGlyph(QPainter& p, const QRectF& r, const Look& look)
{
    const QRectF w(r.left() + 5, r.top() + 2, r.width() - 10, r.height() - 4);
    p.setPen(InkPen(look, 1.4));
    p.setBrush(Qt::white);
    p.drawRect(w);
    p.fillRect(QRectF(w.left(), w.top(), w.width(), 3.5), look.ink);
    p.setPen(Qt::NoPen);
    p.setBrush(look.accent);
    QPolygonF tri;
    // The centre is moved down 2 pixels because the title strip takes the top 3.5 of the window.
    const QPointF c = w.center() + QPointF(0, 2);
    tri << c + QPointF(-3, -4) << c + QPointF(4, 0) << c + QPointF(-3, 4);
    p.drawPolygon(tri);
}

void DesktopGlyph(QPainter& p, const QRectF& r, const Look& look)
{
    const QRectF s = Screen(p, r, look);
    p.fillRect(s, QColor(120, 170, 230));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 140, 70));
    QPolygonF hill;
    // The outline rises to a peak at 40 percent of the width, dips at 70 percent and climbs again
    // to the right edge; the two bottom corners close it into a filled shape.
    hill << QPointF(s.left(), s.bottom()) << QPointF(s.left() + s.width() * 0.4, s.top() + 2)
         << QPointF(s.left() + s.width() * 0.7, s.bottom() - 3) << QPointF(s.right(), s.top() + 4)
         << QPointF(s.right(), s.bottom());
    p.drawPolygon(hill);
    p.setBrush(look.accent);
    p.drawEllipse(QPointF(s.left() + 3, s.top() + 2.5), 1.6, 1.6);
}

void PreviewGlyph(QPainter& p, const QRectF& r, const Look& look)
{
    const qreal d = r.height() - 3;
    const QRectF globe(r.center().x() - d / 2, r.top() + 1.5, d, d);
    p.setPen(InkPen(look, 1.4));
    p.setBrush(QColor(200, 222, 250));
    p.drawEllipse(globe);
    p.setBrush(Qt::NoBrush);
    // Narrowing the circle by 28 percent on either side makes the inner ellipse look like a pair
    // of meridians: a globe 16 across gets one about 7 wide.
    p.drawEllipse(globe.adjusted(d * 0.28, 0, -d * 0.28, 0));
    p.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
    p.drawLine(QPointF(globe.center().x(), globe.top()), QPointF(globe.center().x(), globe.bottom()));
    p.setPen(QPen(look.accent, 1.4));
    // The sweep runs from 200 to 340 degrees through 270, the lowest point, so the accent passes
    // beneath the globe. The box is widened by 3 but heightened by only 1, which keeps the arc
    // inside the area.
    p.drawArc(globe.adjusted(-3, -1, 3, 1), 200 * 16, 140 * 16);
}

void AutorunGlyph(QPainter& p, const QRectF& r, const Look& look)
{
    const qreal d = r.height() - 3;
    const QRectF disc(r.center().x() - d / 2, r.top() + 1.5, d, d);
    QRadialGradient shine(disc.center(), d / 2);
    shine.setColorAt(0, QColor(250, 250, 255));
    shine.setColorAt(0.6, QColor(206, 214, 236));
    shine.setColorAt(1, QColor(170, 186, 226));
    p.setPen(InkPen(look, 1.2));
    p.setBrush(shine);
    p.drawEllipse(disc);
    p.setBrush(look.accent);
    p.drawEllipse(disc.center(), 2.2, 2.2);
    p.setPen(QPen(look.ink, 1.6, Qt::SolidLine, Qt::RoundCap));
    // From 100 to 170 degrees the arc lies in the upper left quarter, as a glint on the disc.
    p.drawArc(disc.adjusted(3, 3, -3, -3), 100 * 16, 70 * 16);
}

// ---- explorer navigation bar (25 x 21) ----

void Arrow(QPainter& p, const QRectF& r, const Look& look, qreal angleDegrees)
{
    // Moving the origin before turning makes the arrow rotate about the centre of the area. With y
    // growing downward, positive angles turn clockwise, so 180 points left and -90 up. Without the
    // save and restore, anything drawn afterwards would be moved and turned as well.
    p.save();
    p.translate(r.center());
    p.rotate(angleDegrees);
    QPainterPath arrow; // points right before rotation
    arrow.moveTo(7, 0);
    arrow.lineTo(0, -6.5);
    arrow.lineTo(0, -3);
    arrow.lineTo(-7, -3);
    arrow.lineTo(-7, 3);
    arrow.lineTo(0, 3);
    arrow.lineTo(0, 6.5);
    arrow.closeSubpath();
    p.setPen(QPen(look.ink, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The disabled ink (150, 156, 172) has a saturation of about 33, from (172 - 150) * 255 / 172,
    // and so fills the arrow with grey. The normal ink comes to about 176 and gets the accent.
    p.setBrush(look.face || look.ink.saturation() > 40 ? QColor(look.accent) : QColor(look.ink));
    p.drawPath(arrow);
    p.restore();
}

void DirBackGlyph(QPainter& p, const QRectF& r, const Look& look)
{
    Arrow(p, r, look, 180);
}

void DirNextGlyph(QPainter& p, const QRectF& r, const Look& look)
{
    Arrow(p, r, look, 0);
}

void DirUpGlyph(QPainter& p, const QRectF& r, const Look& look)
{
    // A folder with an upward arrow in front of it.
    QPainterPath folder;
    folder.moveTo(r.left() + 2, r.top() + 5);
    folder.lineTo(r.left() + 8, r.top() + 5);
    folder.lineTo(r.left() + 10, r.top() + 7);
    folder.lineTo(r.right() - 2, r.top() + 7);
    folder.lineTo(r.right() - 2, r.bottom() - 2);
    folder.lineTo(r.left() + 2, r.bottom() - 2);
    folder.closeSubpath();
    p.setPen(InkPen(look, 1.2));
    // Uses the same saturation limit as Arrow, so folder and arrow turn grey together.
    p.setBrush(look.ink.saturation() > 40 ? QColor(250, 214, 120) : QColor(222, 224, 230));
    p.drawPath(folder);
    // Adding 2 to all four edges shifts the area without shrinking it. The arrow is drawn last so
    // that it covers the folder.
    Arrow(p, r.adjusted(2, 2, 2, 2), look, -90);
}

struct PictureSpec {
    const char* caption;
    const char* states; // which of U, D, F, X exist
    // In pixels; the height also decides how much margin Draw leaves around the glyph.
    int width, height;
    Glyph glyph;
};

// The table is built on the first call and lives until the program ends, so references to its rows
// stay valid. Row order is also the order of ButtonBitmapNames.
const std::vector<PictureSpec>& Specs()
{
    // A letter absent from a row means no picture: SCREENSAVERD yields a null image although its
    // glyph could be drawn. Captions must differ even without regard to case, because the lookup
    // stops at the first match.
    static const std::vector<PictureSpec> specs = {
        { "Help", "UFD", 36, 36, HelpGlyph },
        { "Delete", "UFD", 36, 36, DeleteGlyph },
        { "Search", "UFD", 36, 36, SearchGlyph },
        { "View", "UFD", 36, 36, ViewGlyph },
        { "Volume", "UFD", 36, 36, VolumeGlyph },
        { "Dravik", "UFD", 156, 29, LogoGlyph },
        { "Restart", "UFD", 18, 15, RestartGlyph },
        { "Stop", "UFD", 18, 15, StopGlyph },
        { "Play", "UFD", 18, 15, PlayGlyph },
        { "ScreenSaver", "UF", 32, 21, ScreenSaverGlyph },
        { "Executable", "UF", 32, 21, ExecutableGlyph },
        { "Desktop", "UF", 32, 21, DesktopGlyph },
        { "Preview", "UF", 32, 21, PreviewGlyph },
        { "Autorun", "UF", 32, 21, AutorunGlyph },
        { "DirBack", "UFDX", 25, 21, DirBackGlyph },
        { "DirNext", "UFDX", 25, 21, DirNextGlyph },
        { "DirUp", "UFDX", 25, 21, DirUpGlyph },
    };
    return specs;
}

QImage Draw(const PictureSpec& spec, QChar state)
{
    QImage image(spec.width, spec.height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared first; what the face and glyph leave
    // uncovered stays transparent.
    image.fill(Qt::transparent);
    const Look look = LookFor(state);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF whole(0, 0, spec.width, spec.height);
    if (look.face) {
        QLinearGradient g(whole.topLeft(), whole.bottomLeft());
        g.setColorAt(0, look.faceTop);
        g.setColorAt(1, look.faceBottom);
        p.setPen(QPen(look.border, 1));
        p.setBrush(g);
        // A one-pixel pen is centred on its path, so insetting by half a pixel makes the border
        // fill whole pixels and keeps it inside the image.
        p.drawRoundedRect(whole.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    // Large pictures get a wide margin and small ones keep nearly all their space: 36 high leaves
    // 26 for the glyph, 29 leaves 27 and 15 leaves 13.
    const qreal inset = spec.height >= 30 ? 5 : 1;
    QRectF area = whole.adjusted(inset, inset, -inset, -inset);
    // Only the glyph's area moves, after the face is painted, so the pressed face stays put while
    // its symbol shifts.
    area.translate(look.shift, look.shift);
    spec.glyph(p, area, look);
    return image;
}

} // namespace

QImage LoadButtonBitmap(const QString& name)
{
    static QMutex lock;
    static QHash<QString, QImage> cache;
    const QString key = name.toUpper();
    // The lock is held through the drawing too, so two threads asking for the same picture cannot
    // both draw it or change the cache at once.
    QMutexLocker guard(&lock);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QImage found;
    // A name needs at least one caption letter before its state letter. "DirBackU" has become
    // DIRBACKU and splits into DIRBACK and U.
    if (key.size() >= 2) {
        const QString caption = key.left(key.size() - 1);
        const QChar state = key.back();
        for (const PictureSpec& spec : Specs()) {
            if (QString::fromLatin1(spec.caption).toUpper() == caption
                && QString::fromLatin1(spec.states).contains(state)) {
                found = Draw(spec, state);
                break;
            }
        }
    }
    // Misses are stored as null images, so an unknown name searches the table only once. QImage
    // shares its pixels until written to, so a caller that paints on its copy leaves the cached
    // one unchanged.
    cache.insert(key, found);
    return found;
}

QStringList ButtonBitmapNames()
{
    QStringList names;
    // Help with "UFD" yields HELPU, HELPF and HELPD, in the form of the cache keys.
    for (const PictureSpec& spec : Specs())
        for (const char* s = spec.states; *s; ++s)
            names << QString::fromLatin1(spec.caption).toUpper() + QLatin1Char(*s);
    return names;
}

} // namespace controls
