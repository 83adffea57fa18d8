// The search "ﾒｯｾｰｼﾞの検索": finds the messages of one mail box whose recipient, sender, subject or
// body holds a text (byte for byte, case-sensitive, never starting inside a double-byte character),
// lists them in five columns, opens them in message windows and moves them to the trash (or deletes
// them from the trash). Modeless; hiding it keeps its state. Rows hold copies of their messages' keys,
// never pointers into a box: a row whose message has left the box is skipped when shown.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "core/msg_row.h"

class CMurexDoc;
class CMsgItem;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// Field choices of the combo box and the message member each one searches.
inline constexpr int SEARCH_FIELD_RECIPIENT = 0;  // "受信者": m_strFrom
inline constexpr int SEARCH_FIELD_SENDER = 1;     // "送信者": m_strTo
inline constexpr int SEARCH_FIELD_SUBJECT = 2;    // "ﾀｲﾄﾙ"
inline constexpr int SEARCH_FIELD_BODY = 3;       // "本文"

// The text of item that field choice searches (the first two are crossed, as the list's headers are).
const std::string& SearchedText(const CMsgItem& item, int field);

// The message list's owner slot for the document's find command: the first call makes the dialog
// (a child of parent, so it goes with it), every call shows it with the state it had.
std::function<void()> MakeSearchDialogSlot(CMurexDoc& doc, QWidget* parent);

class CDlgSearch : public QDialog {
    Q_OBJECT
public:
    // parent: the message list (the window it belongs to).
    CDlgSearch(CMurexDoc& doc, QWidget* parent = nullptr);
    ~CDlgSearch() override;

    // Shows the window (made on first use by its owner), brings it forward.
    void ShowDialog();

    void DoSearch();
    void OnButtonShow();
    void OnButtonDelete();

    bool m_bSearched = false;
    int m_nBox = 0;
    int m_nField = 0;
    std::string m_strFind;  // CP932

    QButtonGroup* BoxRadios() const { return m_boxes; }
    QComboBox* FieldCombo() const { return m_field; }
    QLineEdit* FindEdit() const { return m_find; }
    QTreeWidget* List() const { return m_list; }
    QPushButton* SearchButton() const { return m_search; }
    QPushButton* ShowButton() const { return m_show; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* EndButton() const { return m_end; }
    // The key of list row i (a copy).
    const CMsgRow& RowKey(int i) const { return m_rows[static_cast<std::size_t>(i)]; }

    void accept() override;  // Enter: show
    void reject() override;  // Escape, the close box: hide

protected:
    void keyPressEvent(QKeyEvent* event) override;  // Enter: show

private:
    // False when the text cannot be held in CP932 (the user is told).
    bool ReadControls();
    void OnFindEdited();
    void OnSelectionChanged();
    void AppendRow(const CMsgItem& item);
    int FirstSelectedRow() const;

    CMurexDoc& m_doc;
    std::vector<CMsgRow> m_rows;  // one per list row, in list order
    QButtonGroup* m_boxes;
    QComboBox* m_field;
    QLineEdit* m_find;
    QTreeWidget* m_list;
    QPushButton* m_search;
    QPushButton* m_show;
    QPushButton* m_delete;
    QPushButton* m_end;
};
