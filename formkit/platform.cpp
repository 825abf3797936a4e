#include "platform.h"

#include "installed.h"
#include "windows.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#if defined(Q_OS_LINUX) && defined(FORMKIT_FONTCONFIG)
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>
#endif

namespace formkit {

namespace {
int beeps = 0;
Responder responder;

#if defined(Q_OS_LINUX) && defined(FORMKIT_FONTCONFIG)
// The families the forms name, and the faces that draw them here (their
// substitutes below and the broad DejaVu faces).
const char* const named_families[] = {"Times New Roman", "Courier New", "Tahoma", "PT Bold Heading",
                                      "PT Bold Stars"};
const char* const drawing_faces[] = {"Liberation Serif", "Liberation Mono", "Noto Naskh Arabic", "Amiri",
                                     "Noto Sans Arabic", "Noto Kufi Arabic", "DejaVu Sans",
                                     "DejaVu Sans Mono"};

// The families a request for `family` (nullptr: the default face) stands for
// after the configuration's substitutions, best first: Qt's fallbacks for a
// face are the installed faces in this order before any other.
std::vector<std::string> substituted(FcConfig* config, const char* family) {
    std::vector<std::string> out;
    FcPattern* p = FcPatternCreate();
    if (!p) return out;
    if (family) FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    if (FcConfigSubstitute(config, p, FcMatchPattern)) {
        FcDefaultSubstitute(p);
        FcChar8* name = nullptr;
        for (int n = 0; FcPatternGetString(p, FC_FAMILY, n, &name) == FcResultMatch; ++n)
            out.emplace_back(reinterpret_cast<const char*>(name));
    }
    FcPatternDestroy(p);
    return out;
}

// A family name as fontconfig compares it: case and blanks ignored.
std::string folded(const std::string& family) {
    std::string out;
    for (char c : family)
        if (c != ' ') out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return out;
}

// Every family name of the configuration's faces (a face may have several), folded.
std::set<std::string> installed_families(FcConfig* config) {
    std::set<std::string> out;
    const FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* name = nullptr;
        for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &name) == FcResultMatch; ++n)
            out.insert(folded(reinterpret_cast<const char*>(name)));
    }
    return out;
}

std::string xml_escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

// Qt matches every font engine and every fallback list against all installed
// faces (hundreds on a desktop), a dozen times before the first paint. The
// same configuration (the system's rules: hinting, antialiasing, aliases)
// holding only the families the forms' families and the default face stand
// for makes those matches cheap and leaves each choice as it was: the face
// chosen from all is among those kept, in the same order. When a face the
// forms draw with is missing, the system's choice could be one left out, so
// then the system configuration stays.
void keep_only_form_faces() {
    // The system's configuration files and faces, as FcInit reads them, but
    // without also parsing every unused template of conf.avail (FcInit lists
    // their rules for fc-conflist, nearly half its time; no rule of theirs
    // applies). A configuration without cache folders would get FcInit's
    // defaults: that rare one is left to FcInit.
    FcConfig* config = FcConfigCreate();
    if (!config) return;
    const auto has_cache_dirs = [&] {
        FcStrList* dirs = FcConfigGetCacheDirs(config);
        const bool any = dirs && FcStrListNext(dirs);
        if (dirs) FcStrListDone(dirs);
        return any;
    };
    if (!FcConfigParseAndLoad(config, nullptr, FcTrue) || !has_cache_dirs() || !FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return;
    }
    const auto installed = installed_families(config);
    const auto has = [&](const std::string& f) { return installed.count(folded(f)) > 0; };

    // Besides the names themselves, the lists they stand for: the default
    // face's (all sans-serif names lead to it), the serif one of Times New
    // Roman and the monospace one of Courier New.
    std::vector<std::string> wanted(std::begin(named_families), std::end(named_families));
    wanted.insert(wanted.end(), std::begin(drawing_faces), std::end(drawing_faces));
    const std::vector<std::string> default_face = substituted(config, nullptr);
    wanted.insert(wanted.end(), default_face.begin(), default_face.end());
    for (const char* f : {"Times New Roman", "Courier New"}) {
        const std::vector<std::string> more = substituted(config, f);
        wanted.insert(wanted.end(), more.begin(), more.end());
    }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

    bool usable = std::all_of(std::begin(drawing_faces), std::end(drawing_faces), has) &&
                  std::any_of(default_face.begin(), default_face.end(), has);
    if (usable) {
        std::string rules = "<?xml version=\"1.0\"?><fontconfig><selectfont><acceptfont>";
        for (const std::string& f : wanted)
            if (has(f))
                rules += "<pattern><patelt name=\"family\"><string>" + xml_escaped(f) +
                         "</string></patelt></pattern>";
        // An empty pattern matches every face: all but the accepted are left out.
        rules += "</acceptfont><rejectfont><pattern/></rejectfont></selectfont></fontconfig>";
        usable = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.c_str()),
                                                FcTrue) &&
                 FcConfigBuildFonts(config);  // again, from the same caches, with the selection
    }
    // The current configuration holds a reference of its own.
    if (usable) FcConfigSetCurrent(config);
    FcConfigDestroy(config);
}
#else
void keep_only_form_faces() {}
#endif
}  // namespace

void prepare_application(Fonts fonts) {
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Before Qt's font database first reads the fonts.
    if (fonts == Fonts::FormFaces) keep_only_form_faces();
    // An installed program brings the display faces that Windows lacks.
    register_fonts_in(QApplication::applicationDirPath() + "/fonts");
    // Wine's Tahoma is a metric twin with Arabic glyphs; Debian does not
    // register it with fontconfig.
    for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    // Latin letters from the metric twin, Arabic from a Naskh face; only for
    // the families that are not installed: Qt looks up the fallbacks of a
    // face with substitutes when it first loads it, glyphs missing or not.
    const QStringList installed = QFontDatabase::families();
    const auto substitute = [&](const char* family, const QStringList& faces) {
        if (!installed.contains(QLatin1String(family), Qt::CaseInsensitive))
            QFont::insertSubstitutions(QLatin1String(family), faces);
    };
    substitute("Times New Roman", {"Liberation Serif", "Noto Naskh Arabic", "Amiri", "DejaVu Sans"});
    substitute("Courier New", {"Liberation Mono", "Noto Naskh Arabic", "DejaVu Sans Mono"});
    substitute("Tahoma", {"Noto Sans Arabic", "DejaVu Sans"});
    substitute("PT Bold Heading", {"Noto Kufi Arabic", "Amiri", "DejaVu Sans"});
    substitute("PT Bold Stars", {"Amiri", "Noto Naskh Arabic", "DejaVu Sans"});
    style_qt_dialog_buttons();  // Qt's own Arabic buttons with room for their captions
}

void beep() {
    ++beeps;
    QApplication::beep();
}

int beep_count() { return beeps; }

void set_message_responder(Responder r) { responder = std::move(r); }

void warn(QWidget* parent, const QString& prompt, const QString& title) {
    if (responder) { responder({Message::Warning, prompt, title}); return; }
    QMessageBox box(QMessageBox::Warning, title, prompt, QMessageBox::Ok, parent);
    box.exec();
}

bool ask_yes_no(QWidget* parent, const QString& prompt, const QString& title) {
    if (responder) return responder({Message::YesNo, prompt, title});
    QMessageBox box(QMessageBox::NoIcon, title, prompt, QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

void inform(QWidget* parent, const QString& prompt, const QString& title) {
    if (responder) { responder({Message::Information, prompt, title}); return; }
    QMessageBox box(QMessageBox::Information, title, prompt, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace formkit
