/*
 * Takes a finished Document to a printer or a PDF file, talking to the user on the way. save_pdf
 * and print both ask for the details and stamp the time on their own copy of the document; then
 * one goes to save_chosen and the other to print_document, which turns to save_chosen when there
 * is no printer. save_chosen settles the path and write_pdf writes it. The hooks and the refusal
 * are held for the whole process, so one that is set stays in force until it is set again.
 */
#include "output.h"


#include "record_names.h"
#include "whole_file.h"
#include "folders.h"
#include "form.h"
#include "platform.h"
#include "settings.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cerrno>

namespace sheets {

namespace {

hooks::AskDetails ask_details_hook;
hooks::ChooseFile choose_file_hook;
printing::Setup print_setup_hook;
printing::Printers printers_hook;
// Borrowed, not owned: the object set here must outlive the writes made through it.
fileio::FileSystem* file_system = nullptr;
Refusal refusal;

const QString pdf_title = "حفظ الحساب كملف PDF";
const QString print_title = "طباعة الحساب";

QString choose_file(QWidget* parent, const QString& suggested) {
    if (choose_file_hook) return choose_file_hook(parent, pdf_title, suggested);
    QFileDialog d(parent, pdf_title, formkit::folders::suggested(formkit::folders::Kind::Pdf, suggested),
                  "ملفات PDF (*.pdf)");
    d.setAcceptMode(QFileDialog::AcceptSave);
    // Qt adds this only to a name with no suffix at all; "حساب 2.5" already has one, "5", and is
    // left to with_pdf_suffix.
    d.setDefaultSuffix("pdf");
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().first();
}

bool with_details(QWidget* parent, Document& doc) {
    Details d = remembered_details();
    // Cancelling leaves both the document and the remembered lines as they were. Once accepted,
    // the lines are remembered even if the file or print dialog is cancelled afterwards.
    if (!(ask_details_hook ? ask_details_hook(parent, d) : ask_details(parent, d))) return false;
    remember_details(d);
    doc.project = d.project;
    doc.engineer = d.engineer;
    return true;
}

void save_chosen(QWidget* parent, const Document& doc, const QString& suggested) {
    const QString chosen = choose_file(parent, suggested);
    if (chosen.isEmpty()) return;
    // Done before the checks below, so the folder is kept even when the file is refused.
    formkit::folders::remember(formkit::folders::Kind::Pdf, chosen);
    const QString path = with_pdf_suffix(chosen);
    // Refused as typed too: a record file named is a slip, whatever it
    // becomes. A program that sets no refusal of its own still never writes
    // over the slab records (Kestrum started in Vardel's folder).
    for (const QString& p : {chosen, path}) {
        // A refusal set by the program is asked instead of the record file check, not besides it.
        const QString no = refusal ? refusal(p)
                           : fileio::is_record_file(native_path(p))
                               ? "لا يكتب الحساب مكان ملف البلاطات " + QFileInfo(p).fileName() + "\nلم يكتب شىء"
                               : QString();
        if (!no.isEmpty()) {
            formkit::warn(parent, no, pdf_title);
            return;
        }
    }
    // The dialog asked about the name typed, not about the one it became.
    if (path != chosen && QFileInfo::exists(path) &&
        !formkit::ask_yes_no(parent, "الملف " + QFileInfo(path).fileName() + " موجود\nهل تكتب الحساب مكانه ؟", pdf_title))
        return;
    // The result is not needed: write_pdf has told the user of a failure itself.
    write_pdf(parent, doc, path);
}

}  // namespace

QString with_pdf_suffix(const QString& path) {
    // The suffix is what follows the last dot: "a.PDF" stays as it is, "a 2.5" becomes "a
    // 2.5.pdf".
    if (QFileInfo(path).suffix().compare("pdf", Qt::CaseInsensitive) == 0) return path;
    return path + ".pdf";
}

std::string native_path(const QString& path) {
#ifdef _WIN32
    return path.toUtf8().toStdString();  // the file layer widens UTF-8
#else
    return QFile::encodeName(path).toStdString();
#endif
}

// fileio::not_a_regular_file shares this switch with the errno values, so it must differ from each
// of those listed. For an empty answer write_pdf leaves the cause out of its message.
QString write_failure_cause(int error) {
    switch (error) {
    case fileio::not_a_regular_file: return "ليس ملفاً عادياً";
    case ENOSPC: return "القرص ممتلئ";
    case EACCES:
    case EPERM:
    case EROFS: return "لا يسمح بالكتابة فى هذا المكان";
    case EBUSY: return "الملف مفتوح فى برنامج آخر";
    case ENOENT:
    case ENOTDIR: return "المجلد غير موجود";
    default: return {};
    }
}

namespace hooks {
void set_ask_details(AskDetails f) { ask_details_hook = std::move(f); }
void set_choose_file(ChooseFile f) { choose_file_hook = std::move(f); }
void set_print_setup(printing::Setup f) { print_setup_hook = std::move(f); }
void set_printers(printing::Printers f) { printers_hook = std::move(f); }
void use_file_system(fileio::FileSystem* fs) { file_system = fs; }
}  // namespace hooks

void set_refusal(Refusal r) { refusal = std::move(r); }

Details remembered_details() {
    const auto s = formkit::settings();
    // The keys must match those in remember_details; one not yet stored reads as an empty text.
    return {s->value("sheet/project").toString(), s->value("sheet/engineer").toString()};
}

void remember_details(const Details& d) {
    const auto s = formkit::settings();
    s->setValue("sheet/project", d.project);
    s->setValue("sheet/engineer", d.engineer);
}

// `d` supplies the first texts and is changed only on acceptance; closing the window counts as
// cancelling.
bool ask_details(QWidget* parent, Details& d) {
    QDialog dialog(parent);
    dialog.setObjectName("sheetdetails");
    dialog.setWindowTitle("بيانات الحساب");
    dialog.setFont(formkit::Font{.points = 12}.font());  // the forms' face
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    // Made without a parent: the layout set on the dialog below adopts these widgets and layouts,
    // and they go with the dialog when the function returns.
    auto* form = new QFormLayout;
    auto* project = new QLineEdit(d.project);
    project->setObjectName("txtproject");
    auto* engineer = new QLineEdit(d.engineer);
    engineer->setObjectName("txtengineer");
    for (QLineEdit* e : {project, engineer}) e->setMinimumWidth(320);
    form->addRow("المشروع :", project);
    form->addRow("المهندس :", engineer);
    auto* note = new QLabel("يكتبان فى رأس الحساب ، ويمكن تركهما فارغين");
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton("موافق", QDialogButtonBox::AcceptRole);
    ok->setObjectName("cmdok");
    ok->setDefault(true);
    buttons->addButton("الغاء", QDialogButtonBox::RejectRole)->setObjectName("cmdcancel");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* box = new QVBoxLayout(&dialog);
    box->addLayout(form);
    box->addWidget(note);
    box->addWidget(buttons);
    project->setFocus();
    if (dialog.exec() != QDialog::Accepted) return false;
    d.project = project->text();
    d.engineer = engineer->text();
    return true;
}

bool write_pdf(QWidget* parent, const Document& doc, const QString& path) {
    // Looked up before writing, because the failure message has to tell a file that was kept from
    // one that was never made.
    const bool existed = QFileInfo::exists(path);
    const QByteArray bytes = pdf(doc);
    // The length is passed along because PDF data may hold zero bytes, which would end a plain C
    // string early.
    const fileio::Saved saved =
        fileio::save_replacing(native_path(path), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                           file_system ? *file_system : fileio::real_file_system());
    if (saved) return true;
    QString prompt = "تعذر حفظ الملف " + QFileInfo(path).fileName();
    if (const QString why = write_failure_cause(saved.error); !why.isEmpty()) prompt += " : " + why;
    // True only as long as save_replacing leaves the old file in place when it fails.
    prompt += "\n" + QString(existed ? "بقى الملف كما كان" : "لم ينشأ الملف");
    formkit::warn(parent, prompt, pdf_title);
    return false;
}

void save_pdf(QWidget* parent, Document doc, const QString& suggested) {
    if (!with_details(parent, doc)) return;
    // Stamped after the details dialog closes, so time spent typing there does not make the
    // printed hour stale.
    doc.made = QDateTime::currentDateTime();
    save_chosen(parent, doc, suggested);
}

bool print_document(QWidget* parent, const Document& doc, const QString& suggested, const printing::Setup& setup) {
    // Holds `doc` by reference, which is enough because `paint` does not outlive this call.
    const printing::Paint paint = [&doc](QPagedPaintDevice& device, bool raster) { sheets::paint(doc, device, raster); };
    // A setup passed in by the caller wins over the hook; with both empty, Qt's dialog is shown.
    switch (printing::print(paint, doc.title, parent, setup ? setup : print_setup_hook, printers_hook)) {
    case printing::Outcome::Printed:
    // Cancelling is the user's own choice, so it counts as success and print shows no failure
    // message.
    case printing::Outcome::Cancelled: return true;
    case printing::Outcome::Failed: return false;
    case printing::Outcome::NoPrinter: break;
    }
    // Reached only with no printer. It goes to save_chosen rather than save_pdf, since the details
    // were already asked for, and the answer is true even if the offer is declined, as the user
    // has been told.
    if (formkit::ask_yes_no(parent, "لا توجد طابعة على هذا الجهاز\nهل تحفظ الحساب كملف PDF بدلا من ذلك ؟",
                            print_title))
        save_chosen(parent, doc, suggested);
    return true;
}

void print(QWidget* parent, Document doc, const QString& suggested) {
    if (!with_details(parent, doc)) return;
    doc.made = QDateTime::currentDateTime();
    if (!print_document(parent, doc, suggested)) formkit::warn(parent, "تعذرت الطباعة", print_title);
}

}  // namespace sheets
