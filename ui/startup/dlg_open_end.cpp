#include "ui/startup/dlg_open_end.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWizard>

#include <unistd.h>

#include "core/murex_doc.h"
#include "crypt/crypt_job.h"
#include "crypt/file_crypt.h"
#include "platform/cp932.h"
#include "ui/startup/open_pro_sheet.h"
#include "ui/startup/startup_picture.h"
#include "ui/startup/user_file_check.h"

namespace {

// The files a user-file job may leave in the new folder.
constexpr const char* kJobFiles[] = {"clip_data.ini", "userfile.pdt", "temp_data.pdt", "temp_hexa.pdt"};

}  // namespace

CDlgOpenEnd::CDlgOpenEnd(COpenProSeet& sheet) : m_sheet(sheet)
{
    setTitle(QString::fromUtf8("完了！"));
    setFinalPage(true);
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QString::fromUtf8("ｻﾎﾟｰﾄ"), this);
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->addWidget(MakeSupportIcon(box), 0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    auto* note =
        new QLabel(QString::fromUtf8("本ｿﾌﾄ以外にも、いろいろなﾌﾘｰｿﾌﾄ／ｼｪｱｳｪｱがﾀﾞｳﾝﾛｰﾄﾞできます"), box);
    note->setWordWrap(true);
    right->addWidget(note);
    m_homePage = new QPushButton(QString::fromUtf8("くいろんそふとﾎｰﾑﾍﾟｰｼﾞ"), box);
    // Return finishes the wizard even while this button has the focus.
    m_homePage->setAutoDefault(false);
    right->addWidget(m_homePage, 0, Qt::AlignLeft);
    boxLayout->addLayout(right, 1);
    layout->addWidget(box);
    layout->addStretch(1);
    connect(m_homePage, &QPushButton::clicked, this, [this] { m_sheet.Doc().OnHomePage(); });
}

// The sheet stops the job while it still stands; this is the last resort.
CDlgOpenEnd::~CDlgOpenEnd()
{
    if (m_worker.Stop()) RemoveMadeFiles();
}

bool CDlgOpenEnd::isComplete() const
{
    return !IsRunning() && QWizardPage::isComplete();
}

// Finish: the first press makes the folder and starts the job; the wizard ends when it reports.
bool CDlgOpenEnd::validatePage()
{
    if (m_bDone) return true;
    if (IsRunning()) return false;
    murex::PromptService& prompt = m_sheet.Prompt();
    const std::string folder = UserFolderPath(m_sheet.m_strUser);
    if (folder.empty() || !m_sheet.Doc().m_util.IsFileMissing(folder)) {
        prompt.tell(murex::cp932("このﾕｰｻﾞｰ名のﾌｫﾙﾀﾞはすでに存在します。\n別のﾕｰｻﾞｰ名にして下さい。"),
                    murex::PromptIcon::None);
        return false;
    }
    if (!m_sheet.Doc().m_util.MakeFolders(folder)) {
        prompt.tell(murex::cp932("ﾕｰｻﾞｰのﾌｫﾙﾀﾞを作成できませんでした。"), murex::PromptIcon::Warning);
        return false;
    }
    m_madeFolder = folder + "/";
    if (!CreateUserFiles()) {
        RemoveMadeFiles();
        prompt.tell(murex::cp932("ﾕｰｻﾞｰﾌｧｲﾙを作成できませんでした。"), murex::PromptIcon::Warning);
    }
    return false;
}

bool CDlgOpenEnd::CreateUserFiles()
{
    CMurexDoc& doc = m_sheet.Doc();
    // The document's pair follows the new password; the job derives its own from a random prefix and
    // answers 809 for a password it cannot use.
    doc.SetUserKey(m_sheet.m_strPassword, doc.Keys().userFileSalt);
    if (!WriteUserFileSource(m_madeFolder, m_sheet.m_strUser)) return false;

    auto job = std::make_shared<CFileCrypt>();
    job->CopyKeys(doc.m_szKeys);
    SetUserFileJob(*job, m_madeFolder);
    job->m_strPassword = m_sheet.m_strPassword;
    job->m_strHint = m_sheet.m_strHint;
    if (!m_worker.Start(std::move(job), [this](std::int32_t result) { OnCryptDone(result); })) return false;
    SetRunning(true);
    return true;
}

void CDlgOpenEnd::OnCryptDone(std::int32_t result)
{
    SetRunning(false);
    if (result == JOBRES_USERFILE) {
        m_bDone = true;
        m_madeFolder.clear();
        wizard()->accept();
        return;
    }
    RemoveMadeFiles();
    if (result == JOBRES_WEAK_PASSWORD)
        m_sheet.Prompt().tell(
            murex::cp932("設定したﾊﾟｽﾜｰﾄﾞ文字列は解析される心配があります。別のﾊﾟｽﾜｰﾄﾞにして下さい。"),
            murex::PromptIcon::None);
    else if (result != JOBRES_CANCELLED)
        m_sheet.Prompt().tell(murex::cp932("ﾕｰｻﾞｰﾌｧｲﾙを作成できませんでした。"), murex::PromptIcon::Warning);
}

void CDlgOpenEnd::StopJob()
{
    if (!m_worker.Stop()) return;
    SetRunning(false);
    RemoveMadeFiles();
}

// Only the files a job makes and the folder this Finish made; anything else found there stays.
void CDlgOpenEnd::RemoveMadeFiles()
{
    if (m_madeFolder.empty()) return;
    for (const char* name : kJobFiles)
        ::unlink((m_madeFolder + name).c_str());
    ::rmdir(m_madeFolder.c_str());
    m_madeFolder.clear();
}

void CDlgOpenEnd::SetRunning(bool running)
{
    emit completeChanged();
    if (QWizard* sheet = wizard(); sheet && sheet->button(QWizard::BackButton))
        sheet->button(QWizard::BackButton)->setEnabled(!running);
}
