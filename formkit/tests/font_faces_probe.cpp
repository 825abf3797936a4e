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

    std::printf("families %lld\n", static_cast<long long>(QFontDatabase::families().size()));
    const QStringList families = {"Times New Roman", "Courier New", "Tahoma", "PT Bold Heading", "PT Bold Stars",
                                  QApplication::font().family()};
    for (const QString& family : families) {
        for (const bool bold : {false, true}) {
            QFont f(family);
            f.setPointSizeF(12);
            f.setBold(bold);
            const QByteArray name = (family + (bold ? " bold" : "")).toUtf8();
            for (const QChar c : chars)
                std::printf("%s U+%04X: %s\n", name.constData(), c.unicode(), qPrintable(faces(f, QString(c))));
            for (const QString& s : sentences) std::printf("%s '%s': %s\n", name.constData(), qPrintable(s), qPrintable(faces(f, s)));
        }
    }
    return 0;
}
