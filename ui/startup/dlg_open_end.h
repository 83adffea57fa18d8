// The wizard's last page: Finish makes the new user's folder and writes the user file through the
// cipher worker. The page stays until the job reports; the user file written ends the wizard. A job
// that fails or is cancelled takes away the folder and the files this Finish made, so the name can be
// used again.
#pragma once

#include <QWizardPage>

#include <cstdint>
#include <memory>
#include <string>

#include "ui/cipher/user_file_job.h"

class COpenProSeet;
class QPushButton;

class CDlgOpenEnd : public QWizardPage {
    Q_OBJECT
public:
    explicit CDlgOpenEnd(COpenProSeet& sheet);
    ~CDlgOpenEnd() override;

    bool validatePage() override;
    bool isComplete() const override;

    bool IsDone() const { return m_bDone; }
    bool IsRunning() const { return m_worker.IsRunning(); }
    // Cancels a running job, waits for the worker and takes away what this Finish made.
    void StopJob();

    QPushButton* HomePageButton() const { return m_homePage; }

private:
    bool CreateUserFiles();
    void OnCryptDone(std::int32_t result);
    void RemoveMadeFiles();
    void SetRunning(bool running);

    COpenProSeet& m_sheet;
    UserFileJob m_worker;
    std::string m_madeFolder;            // the folder this Finish made, ending in '/'
    bool m_bDone = false;
    QPushButton* m_homePage;
};
