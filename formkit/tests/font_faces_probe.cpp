// Prints which face draws each character the forms use, in every family they
// name and in the default face; run once with every installed face and once
// with the faces the forms keep, the two lists must match.
//   font_faces_probe system|forms
#include "platform.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <fontconfig/fontconfig.h>

#include <cstdio>

namespace {

// The faces of the glyph runs that draw `text` (Qt lists them in no fixed
// order).
QString faces(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList out;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        out << raw.familyName() + ' ' + raw.styleName();
    }
    out.sort();
    return out.join(", ");
}

// The rendering settings the current configuration gives a face at a size,
// as Qt reads them for each font engine.
QString rendering(const QString& family, bool bold, double pixels) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddDouble(p, FC_PIXEL_SIZE, pixels);
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, p, &result);
    QString out;
    if (match) {
        FcChar8* file = nullptr;
        FcPatternGetString(match, FC_FILE, 0, &file);
        out = QString::fromUtf8(reinterpret_cast<const char*>(file));
        for (const char* key : {FC_ANTIALIAS, FC_HINTING, FC_AUTOHINT, FC_EMBOLDEN}) {
            FcBool b = FcFalse;
            out += QString(" %1=%2").arg(key).arg(FcPatternGetBool(match, key, 0, &b) == FcResultMatch ? int(b) : -1);
        }
        for (const char* key : {FC_HINT_STYLE, FC_RGBA, FC_LCD_FILTER}) {
            int i = 0;
            out += QString(" %1=%2").arg(key).arg(FcPatternGetInteger(match, key, 0, &i) == FcResultMatch ? i : -1);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(p);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool system = argc > 1 && QString::fromLatin1(argv[1]) == "system";
    formkit::prepare_application(system ? formkit::Fonts::System : formkit::Fonts::FormFaces);

    // Latin, digits and punctuation, every other character in the forms'
    // texts, Arabic-Indic digits and the ellipsis of elided text.
    QString chars;
    for (char16_t c = 0x20; c < 0x7f; ++c) chars += QChar(c);
    chars += QString::fromUtf8("«±»×،؟ءآأؤإئابةتثجحخدذرزسشصضطظعغـفقكلمنهوىيً٠١٢٣٤٥٦٧٨٩…");
    const QString sentences[] = {
        QString::fromUtf8("حديــــــــد التسليــح ( بالمتر ) Slab 12.5 = ١٢"),
        QString::fromUtf8("أبعـــــــــاد العمـــــود: 25 × 40 سم؟ «نعم»"),
    };

    QStringList printed;
    const auto print = [&](const QString& line) {
        printed << line;
        std::printf("%s\n", qPrintable(line));
    };
    std::printf("families %lld\n", static_cast<long long>(QFontDatabase::families().size()));
    const QStringList families = {"Times New Roman", "Courier New", "Tahoma", "PT Bold Heading", "PT Bold Stars",
                                  QApplication::font().family()};
    for (const QString& family : families) {
        for (const bool bold : {false, true}) {
            QFont f(family);
            f.setPointSizeF(12);
            f.setBold(bold);
            const QString name = family + (bold ? " bold" : "");
            for (const QChar c : chars)
                print(QString("%1 U+%2: %3").arg(name).arg(c.unicode(), 4, 16, QChar('0')).arg(faces(f, QString(c))));
            for (const QString& s : sentences) print(QString("%1 '%2': %3").arg(name, s, faces(f, s)));
        }
    }
    // Every face drawn with, at the smallest and largest sizes the forms use.
    QStringList drawn;
    for (const QString& line : std::as_const(printed)) drawn << line.section(": ", 1).split(", ");
    drawn.removeDuplicates();
    drawn.sort();
    for (const QString& face : std::as_const(drawn)) {
        const QString family = face.section(' ', 0, -2);
        const bool bold = face.endsWith(" Bold");
        for (const double px : {11.0, 21.0})
            std::printf("%s %g px: %s\n", qPrintable(face), px, qPrintable(rendering(family, bold, px)));
    }
    return 0;
}
