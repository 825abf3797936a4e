// Reading back the PDF files the sheets make, in the tests: whether a file
// is a PDF and how many pages it has (everywhere), and its text in logical
// order through pdftotext (Linux; Windows has no pdftotext).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pdfread {

inline QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A whole PDF file: its header first and its end-of-file mark last.
inline bool is_pdf(const QByteArray& b) {
    return b.startsWith("%PDF-1.") && b.right(32).contains("%%EOF");
}

// The page objects of the file (not the page tree, "/Type /Pages").
inline int page_count(const QByteArray& b) {
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return static_cast<int>(QString::fromLatin1(b).count(page));
}

// The text of the file as pdftotext reads it, with -layout off: each line
// of the page a line, right-to-left runs given back in logical order; a
// null string where there is no pdftotext.
inline QString text(const QString& path) {
#ifdef _WIN32
    (void)path;
    return {};
#else
    QProcess p;
    p.start("pdftotext", {"-enc", "UTF-8", path, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("pdftotext failed");
    return QString::fromUtf8(p.readAllStandardOutput());
#endif
}

// pdftotext's text in logical order as plain characters: the Arabic
// presentation forms back to letters, its embedding marks taken out, and
// the brackets of right-to-left runs, which it gives as the mirrored glyphs
// drawn, turned back.
inline QString logical(const QString& raw) {
    const QString s = raw.normalized(QString::NormalizationForm_KC);
    QString out;
    std::vector<bool> rtl{false};
    for (QChar c : s) {
        switch (c.unicode()) {
        case 0x202A:
        case 0x202D: rtl.push_back(false); continue;
        case 0x202B:
        case 0x202E: rtl.push_back(true); continue;
        case 0x202C:
            if (rtl.size() > 1) rtl.pop_back();
            continue;
        case 0x200E:
        case 0x200F: continue;
        default: break;
        }
        if (rtl.back() && c.hasMirrored()) c = c.mirroredChar();
        out += c;
    }
    return out;
}

// A text reduced for comparing with what was read: no blanks, no tatweel
// (it only draws a line out), no lam-alef, whose ligature glyph Qt's PDF
// writer leaves without text (pdftotext reads a blank there), and none of
// the separators that pdftotext may put on the other side of a number
// next to them (- / :). Brackets stay.
inline QString key(QString s) {
    s = logical(s);
    static const QRegularExpression lam_alef(QStringLiteral("\\x{0644}[\\x{0627}\\x{0623}\\x{0625}\\x{0622}]"));
    s.remove(lam_alef);
    s.remove(QChar(0x0640));
    static const QRegularExpression blanks(QStringLiteral("[\\s/:-]+"));
    s.remove(blanks);
    return s;
}

// The same without brackets, for captions where a bracket stands next to
// a number: pdftotext reads such a bracket into the number's left-to-right
// run, mirrored glyph and all.
inline QString loose_key(const QString& s) {
    QString k = key(s);
    static const QRegularExpression brackets(QStringLiteral("[()\\[\\]«»]"));
    k.remove(brackets);
    return k;
}

// The lines of the text read, in logical order, blanks squeezed.
inline QStringList lines(const QString& raw) {
    QStringList out;
    for (const QString& l : logical(raw).split('\n')) {
        const QString t = l.simplified();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

// A word of the first page as pdftotext -bbox places it, in points from
// the top left: an Arabic glyph is a word of its own, a number one word.
struct Word {
    QString text;
    double x_min, y_min, x_max, y_max;
    double y_mid() const { return (y_min + y_max) / 2; }
};

// The words of the first page; none where there is no pdftotext.
inline std::vector<Word> words(const QString& path) {
    std::vector<Word> out;
#ifndef _WIN32
    QProcess p;
    p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", path, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return out;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(5);
        text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
        out.push_back({text, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                       m.captured(4).toDouble()});
    }
#else
    (void)path;
#endif
    return out;
}

// A row of a table as read back: its Arabic text (right to left, as loose_key()
// reduces it) and its numbers from the right.
struct Row {
    QString key;
    QStringList numbers;
};

// The page's lines of words (those whose middles lie within 2 points),
// top to bottom.
inline std::vector<Row> rows(const std::vector<Word>& all) {
    std::vector<std::vector<Word>> lines;
    for (const Word& w : all) {
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const std::vector<Word>& l) { return std::abs(l.front().y_mid() - w.y_mid()) < 2; });
        if (it == lines.end()) lines.push_back({w});
        else it->push_back(w);
    }
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.front().y_mid() < b.front().y_mid(); });
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    std::vector<Row> out;
    for (std::vector<Word>& l : lines) {
        std::sort(l.begin(), l.end(), [](const Word& a, const Word& b) { return a.x_max > b.x_max; });
        Row r;
        QString arabic;
        for (const Word& w : l) {
            if (number.match(w.text).hasMatch()) r.numbers << w.text;
            else arabic += w.text;
        }
        r.key = loose_key(arabic);
        out.push_back(r);
    }
    return out;
}

// Where tests keep the PDFs they make, to be looked at (SHEETS_KEEP_DIR).
inline void keep(const QString& path, const QString& name) {
    const QString dir = qEnvironmentVariable("SHEETS_KEEP_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QFile::remove(dir + '/' + name);
    QFile::copy(path, dir + '/' + name);
}

}  // namespace pdfread
