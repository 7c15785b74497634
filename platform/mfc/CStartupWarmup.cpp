#include "platform/mfc/CStartupWarmup.h"

#include "platform/text/Cp932Table.h"

#include <fontconfig/fontconfig.h>

namespace {

void Warm() {
    // The code page first: the first text reaches a widget before the first
    // font is looked up.
    Cp932Table::Get();
    FcInit();
}

} // namespace

CStartupWarmup::CStartupWarmup() : m_thread(Warm) {}

CStartupWarmup::~CStartupWarmup() {
    if (m_thread.joinable())
        m_thread.join();
}
