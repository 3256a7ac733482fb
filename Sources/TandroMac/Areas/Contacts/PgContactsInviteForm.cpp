/*
 * Holds the invite form's input and runs its request. submit() checks the address and the busy
 * flag, then send() awaits the contacts model's invite() and either keeps the error text or emits
 * close().
 */
#include "PgContactsInviteForm.h"

#include "PgContactsModel.h"

#include <QPointer>

PgContactsInviteForm::PgContactsInviteForm(QObject *parent)
    : QObject(parent)
{
}

void PgContactsInviteForm::setContacts(PgContactsModel *contacts)
{
    if (contacts == m_contacts)
        return;
    m_contacts = contacts;
    emit contactsChanged();
}

void PgContactsInviteForm::setEmail(const QString &email)
{
    const QString cut = email.left(PgContactsModel::kEmailMax);
    // The size test matters when the limit is exceeded: the cut text equals the stored one, yet
    // changed() must still fire so the field drops the extra characters.
    if (cut == m_email && cut.size() == email.size())
        return;
    m_email = cut;
    emit changed();
}

void PgContactsInviteForm::setRoleIndex(int index)
{
    // Index 1 is kept only while the model says this user is the owner; anything else becomes 0,
    // matching the list roles() offers.
    const int kept = index == 1 && m_contacts && m_contacts->isOwner() ? 1 : 0;
    if (kept == m_roleIndex)
        return;
    m_roleIndex = kept;
    emit changed();
}

QStringList PgContactsInviteForm::roles() const
{
    QStringList out{tr("Teacher")};
    if (m_contacts && m_contacts->isOwner())
        out << tr("Admin");
    return out;
}

void PgContactsInviteForm::submit()
{
    if (!PgContactsModel::validEmail(m_email)) {
        m_err = PgContactsModel::kBadEmail;
        emit changed();
        return;
    }
    // Set before send() starts, the busy flag makes a second submit during the request do nothing.
    if (m_busy || !m_contacts)
        return;
    m_busy = true;
    emit changed();
    send();
}

QCoro::Task<> PgContactsInviteForm::send()
{
    // The form may be destroyed while the request runs, so no member is touched after the await
    // until this pointer is checked.
    QPointer<PgContactsInviteForm> self(this);
    const QString error = co_await m_contacts->invite(m_email, m_roleIndex == 1);
    if (!self)
        co_return;
    m_busy = false;
    if (!error.isEmpty())
        m_err = error;
    emit changed();
    if (error.isEmpty())
        emit close();
}
