#pragma once

#include <QString>

#include <deque>

namespace qb::mail {

// One attachment of a message: where it stands among the others and the file it carries.
struct Attachment
{
    // Attachments follow the message text in the order of their positions; equal positions keep
    // the order in which they were added.
    int position = 0;
    // Full path of the file. An empty source adds nothing to the message: it stands for a
    // report that exported no file.
    QString source;
};

class Attachments
{
public:
    // The reference stays valid while the message lives.
    Attachment& add();

    int count() const { return static_cast<int>(m_list.size()); }
    // Counted from 1.
    Attachment& item(int index);
    const std::deque<Attachment>& list() const { return m_list; }

private:
    std::deque<Attachment> m_list;
};

} // namespace qb::mail
