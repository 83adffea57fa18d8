// The notice window "ﾒｯｾｰｼﾞが届きました！": sender and subject, closed with "確認" or Enter.
#pragma once

#include <QDialog>

#include "core/msg.h"
#include "core/window_factory.h"
#include "ui/arrival/arrival_services.h"

class QLineEdit;
class QPushButton;

class CDlgArrived : public QDialog, public ArrivalDisplay {
public:
    CDlgArrived(const ArrivalServices& services, const CMsg& msg);

    const CMsg& Msg() const override { return m_msg; }
    // Fills the two fields and shows the window, centred on the screen, above the others.
    void Open();

    QLineEdit* FromEdit() const { return m_from; }
    QLineEdit* SubjectEdit() const { return m_subject; }
    QPushButton* OkButton() const { return m_ok; }

    // "確認" and Enter ask the owner to close the window; Escape does nothing.
    void accept() override;
    void reject() override {}

private:
    ArrivalServices m_services;
    CMsg m_msg;
    QLineEdit* m_from;
    QLineEdit* m_subject;
    QPushButton* m_ok;
};
