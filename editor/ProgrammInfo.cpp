#include "editor/ProgrammInfo.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <memory>

#include "core/settings/Localization.h"
#include "editor/ProgramPictures.h"

namespace {

// The windows are created without a Qt parent, so these pointers are their sole owners.
std::unique_ptr<TProgrammInfoForm> infoForm;
std::unique_ptr<TMemoForm> memoForm;

// PrepareNoticeText shows either this text or NoticeGerman, so a source added or changed here
// needs the same change there.
const char* const NoticeEnglish =
    "<h3>Ormelind 2.0</h3>"
    "<p>Copyright &copy; the makers of Ormelind. All rights reserved.</p>"
    "<h4>Geodata</h4>"
    "<p>The maps are drawn from data made free by these sources:</p>"
    "<ul>"
    "<li><b>Heights and sea depths:</b> ETOPO5, <font color='#1c5a8c'>NOAA National Geophysical Data Center</font> (public domain).</li>"
    "<li><b>Coasts and lakes:</b> GSHHS, P. Wessel and W. H. F. Smith (GNU GPL 3).</li>"
    "<li><b>Satellite colours:</b> Blue Marble Next Generation, <font color='#1c5a8c'>NASA</font> (public domain).</li>"
    "<li><b>Vegetation colours, rivers, borders:</b> Made with <font color='#1c5a8c'>Natural Earth</font> (public domain).</li>"
    "<li><b>Towns and town names:</b> <font color='#1c5a8c'>GeoNames</font>, CC BY 4.0, "
    "<a href='https://www.geonames.org/'>geonames.org</a>.</li>"
    "</ul>";

const char* const NoticeGerman =
    "<h3>Ormelind 2.0</h3>"
    "<p>Copyright &copy; die Macher von Ormelind. Alle Rechte vorbehalten.</p>"
    "<h4>Geodaten</h4>"
    "<p>Die Karten entstehen aus Daten, die diese Quellen frei gegeben haben:</p>"
    "<ul>"
    "<li><b>H&ouml;hen und Meerestiefen:</b> ETOPO5, <font color='#1c5a8c'>NOAA National Geophysical Data Center</font> (gemeinfrei).</li>"
    "<li><b>K&uuml;sten und Seen:</b> GSHHS, P. Wessel und W. H. F. Smith (GNU GPL 3).</li>"
    "<li><b>Satellitenfarben:</b> Blue Marble Next Generation, <font color='#1c5a8c'>NASA</font> (gemeinfrei).</li>"
    "<li><b>Vegetationsfarben, Fl&uuml;sse, Grenzen:</b> Erstellt mit <font color='#1c5a8c'>Natural Earth</font> (gemeinfrei).</li>"
    "<li><b>Orte und Ortsnamen:</b> <font color='#1c5a8c'>GeoNames</font>, CC BY 4.0, "
    "<a href='https://www.geonames.org/'>geonames.org</a>.</li>"
    "</ul>";

// The list refers to an array that lives no longer than the braces in the call that made it, so a
// section must not be stored beyond FillLicense.
struct TSection {
    const char* Heading;
    std::initializer_list<const char*> Paragraphs;
};

// Clears first because the memo is reused and each opening would otherwise append another copy. An
// empty line follows the title, every heading and every paragraph.
void FillLicense(QPlainTextEdit* memo, const char* title, std::initializer_list<TSection> sections)
{
    memo->clear();
    memo->appendPlainText(title);
    memo->appendPlainText("");
    for (const TSection& s : sections) {
        memo->appendPlainText(s.Heading);
        memo->appendPlainText("");
        for (const char* paragraph : s.Paragraphs) {
            memo->appendPlainText(paragraph);
            memo->appendPlainText("");
        }
    }
}

template <typename W>
void CentreOnScreen(W& w)
{
    // Subtracting the window's own centre gives its top left corner: on a 1920 x 1080 screen at
    // the origin, a 404 x 239 window goes to (959 - 201, 539 - 119) = (758, 420). With no screen
    // the window stays where it is.
    if (const QScreen* s = w.screen())
        w.move(s->geometry().center() - w.rect().center());
}

} // namespace

TProgrammInfoForm::TProgrammInfoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("ProgrammInfoForm");
    setWindowTitle("steInfoAboutOrmelind");
    auto* panel = new QFrame(this);
    panel->setObjectName("Panel");
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Image = new QLabel(panel);
    Image->setObjectName("Image");
    // Drawn once, when the window is built, with its line in the language set at that moment; the
    // localisation table has to be loaded by then.
    Image->setPixmap(QPixmap::fromImage(AboutPicture()));
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->addWidget(Image);
    CopyrightButton = new QPushButton("ste&Copyright_ppp", this);
    CopyrightButton->setObjectName("CopyrightButton");
    LicenseButton = new QPushButton("ste&License_ppp", this);
    LicenseButton->setObjectName("LicenseButton");
    OKButton = new QPushButton("ste&OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    // Opens on top of this window in its own modal loop, so closing the text returns to the about
    // window.
    connect(CopyrightButton, &QPushButton::clicked, this, [] { ShowNoticeText(); });
    connect(LicenseButton, &QPushButton::clicked, this, [] { ShowLicenseText(); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CopyrightButton);
    buttons->addWidget(LicenseButton);
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 6);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    setFixedSize(404, 239);
}

// Holds the notice in both languages and the licence memo in one group box. Right after
// construction nothing has been chosen among them; PrepareNoticeText or PrepareLicenseText must
// run before the window is shown.
TMemoForm::TMemoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("MemoForm");
    GroupBox = new QGroupBox(this);
    GroupBox->setObjectName("GroupBox");
    CopyrightDELabel = new QLabel(NoticeGerman, GroupBox);
    CopyrightDELabel->setObjectName("CopyrightDELabel");
    CopyrightENLabel = new QLabel(NoticeEnglish, GroupBox);
    CopyrightENLabel->setObjectName("CopyrightENLabel");
    for (QLabel* l : {CopyrightDELabel, CopyrightENLabel}) {
        // States the format outright, so the tags are interpreted without relying on Qt's guess
        // from the text.
        l->setTextFormat(Qt::RichText);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        // Lets a click on a link in the notice open it in the system's browser without a handler
        // here.
        l->setOpenExternalLinks(true);
    }
    LicenseMemo = new QPlainTextEdit(GroupBox);
    LicenseMemo->setObjectName("LicenseMemo");
    LicenseMemo->setReadOnly(true);
    LicenseMemo->setFrameStyle(QFrame::NoFrame);
    LicenseMemo->setBackgroundRole(QPalette::Button);
    LicenseMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* stack = new QStackedLayout(GroupBox);
    // In this mode the layout shows all its widgets over one another instead of just the current
    // one, which leaves the choice to the hide and show calls of the Prepare functions.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(CopyrightDELabel);
    stack->addWidget(CopyrightENLabel);
    stack->addWidget(LicenseMemo);
    OKButton = new QPushButton("ste&OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox, 1);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);
    setFixedSize(557, 374);
}

// Closing the window merely hides it, so later calls return the same object. A reference taken
// from here is invalid after FreeInfoWindows.
TProgrammInfoForm& ProgrammInfoForm()
{
    if (!infoForm)
        infoForm = std::make_unique<TProgrammInfoForm>();
    return *infoForm;
}

// Builds the shared text window on demand, so the Prepare functions may be called in any order and
// without the about window.
TMemoForm& MemoForm()
{
    if (!memoForm)
        memoForm = std::make_unique<TMemoForm>();
    return *memoForm;
}

// Call this while the QApplication still exists, since widgets must not outlive it and the static
// pointers would otherwise delete them during program exit. A later request builds new windows.
void FreeInfoWindows()
{
    memoForm.reset();
    infoForm.reset();
}

// Centres at each opening, so a position the user moved the window to is not kept. Returns when
// the window is closed.
void ShowAbout()
{
    TProgrammInfoForm& form = ProgrammInfoForm();
    CentreOnScreen(form);
    form.exec();
}

// Undoes what PrepareLicenseText may have left: the memo is hidden again and exactly one of the
// two labels becomes visible.
void PrepareNoticeText()
{
    TMemoForm& form = MemoForm();
    form.setWindowTitle(QString::fromStdString(Translate("steCopyright")));
    form.LicenseMemo->hide();
    // Language 1 selects the German text; every other value falls back to English, as it does for
    // the licence.
    const bool german = GetLanguage() == 1;
    form.CopyrightDELabel->setVisible(german);
    form.CopyrightENLabel->setVisible(!german);
}

void PrepareLicenseText()
{
    TMemoForm& form = MemoForm();
    form.setWindowTitle(QString::fromStdString(Translate("steLicense")));
    // Both labels go, whichever was visible, since they occupy the same area as the memo.
    form.CopyrightDELabel->hide();
    form.CopyrightENLabel->hide();
    // Filled anew each time rather than at construction, so the text follows the current language.
    if (GetLanguage() == 1)
        FillLicenseGerman(form.LicenseMemo);
    else
        FillLicenseEnglish(form.LicenseMemo);
    form.LicenseMemo->show();
}

// The preparation comes first because the window still carries the title and text of its last use,
// and exec does not return until it is closed.
void ShowNoticeText()
{
    PrepareNoticeText();
    MemoForm().exec();
}

void ShowLicenseText()
{
    PrepareLicenseText();
    MemoForm().exec();
}

// Sections and clause numbers run parallel to FillLicenseGerman; keep both in step when a clause
// changes.
void FillLicenseEnglish(QPlainTextEdit* memo)
{
    FillLicense(memo, "Ormelind 2.0 licence agreement",
                {{"1. Use",
                  {"1.1 You may install and use the program on the computers you work with.",
                   "1.2 Maps you make with the program are yours; you may use, print and publish them, "
                   "naming the geodata sources as the program's notice lists them."}},
                 {"2. Restrictions",
                  {"2.1 You may not sell or rent the program itself, or pass on its geodata apart from maps "
                   "made with it."}},
                 {"3. Warranty",
                  {"3.1 The program and its geodata are provided as they are. Maps can hold errors; do not "
                   "rely on them where an error could cause harm.",
                   "3.2 The makers are liable only as far as the law requires."}}});
}

void FillLicenseGerman(QPlainTextEdit* memo)
{
    FillLicense(memo, "Lizenzvereinbarung Ormelind 2.0",
                {{"1. Nutzung",
                  {"1.1 Sie d\u00fcrfen das Programm auf den Rechnern installieren und nutzen, mit denen Sie arbeiten.",
                   "1.2 Karten, die Sie mit dem Programm erstellen, geh\u00f6ren Ihnen; Sie d\u00fcrfen sie nutzen, "
                   "drucken und ver\u00f6ffentlichen und nennen dabei die Quellen der Geodaten, wie der Hinweis des "
                   "Programms sie auff\u00fchrt."}},
                 {"2. Einschr\u00e4nkungen",
                  {"2.1 Sie d\u00fcrfen das Programm selbst nicht verkaufen oder vermieten und seine Geodaten nur "
                   "als damit erstellte Karten weitergeben."}},
                 {"3. Gew\u00e4hrleistung",
                  {"3.1 Programm und Geodaten werden so bereitgestellt, wie sie sind. Karten k\u00f6nnen Fehler "
                   "enthalten; verlassen Sie sich nicht darauf, wo ein Fehler Schaden anrichten k\u00f6nnte.",
                   "3.2 Die Macher haften nur, soweit das Gesetz es verlangt."}}});
}
