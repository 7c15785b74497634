// The root of the framework's classes: run-time class information.
#pragma once

#include "platform/mfc/CRuntimeClass.h"

class CObject {
public:
    virtual ~CObject();

    static CRuntimeClass* GetThisClass();
    virtual CRuntimeClass* GetRuntimeClass() const;
    // True when the object's class is pClass or derives from it.
    bool IsKindOf(const CRuntimeClass* pClass) const;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};
