/*
 * Starts fontconfig's FcInit on its own thread at construction, and the destructor joins that
 * thread.
 */
#include "platform/mfc/CStartupWarmup.h"

#include <fontconfig/fontconfig.h>

namespace {

void Warm() {
    FcInit();
}

} // namespace

CStartupWarmup::CStartupWarmup() : m_thread(Warm) {}

CStartupWarmup::~CStartupWarmup() {
    if (m_thread.joinable())
        m_thread.join();
}
