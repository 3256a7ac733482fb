// Built into every test program: as the app's main does, the C library writes and reads numbers
// in the C locale's notation once Qt has taken the user's locale for it.

#include <QCoreApplication>

#include <clocale>

namespace {

void cNumbers()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(cNumbers)
