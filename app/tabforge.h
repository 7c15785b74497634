// The application object of TableForge and its start-up.
#pragma once

#include "platform/mfc/Mfc.h"

class CTABFORGEApp : public CWinApp {
public:
    CTABFORGEApp();

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern CTABFORGEApp theApp;
