#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QComboBox;
class QPushButton;

namespace qb {

class KeyedTree;

// frmFolders, "Browse for Folder...": the folders as a tree three levels deep (the top-level
// folders, their sub-folders and theirs), for choosing the folder a schedule is filed in. Each
// node is the folder's FolderID, so two folders of one name under different parents stay apart.
// Modal; OK takes the selected folder, Cancel, Esc and the close box leave without a choice.
class FrmFolders final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int FolderPicture = 1;

    // A folder the user chose.
    struct Picked
    {
        int folderId = 0;
        QString name;
    };

    // Builds the tree from the database; a failed read shows the error box and leaves the
    // folders read so far.
    explicit FrmFolders(QWidget *parent = nullptr);

    // Shows the picker modally; the folder chosen by OK, nothing after Cancel.
    static std::optional<Picked> Pick(QWidget *parent);
    // FolderPickHandOver: shows the picker modally and, on OK, sets the box's text to the chosen
    // folder's own name (not a path). True when a folder was chosen; Cancel leaves the box alone.
    static bool PickInto(QComboBox &cmbFolder, QWidget *parent);

    // Adds the direct sub-folders of the folder ParentID under the node ParentKey.
    void AddChildren(int ParentID, const QString &ParentKey);

    // The node key of a folder.
    static QString nodeKey(int folderId);
    // The folder selected now; nothing when no node is.
    std::optional<Picked> selectedFolder() const;

public slots:
    void tvwFolder_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void Form_Load();
    void addNode(const QString &parentKey, int folderId, const QString &name);

    KeyedTree *m_tree = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace qb
