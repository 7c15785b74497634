/*
 * Implements run-time class information: creating an object through a class's factory, and
 * checking a class against another by following the chain of base classes.
 */
#include "platform/mfc/CObject.h"

CObject* CRuntimeClass::CreateObject() const {
    // Classes declared without a factory, as IMPLEMENT_DYNAMIC leaves them, give nullptr here.
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    // The walk starts at the class itself, so a class counts as derived from itself. It stops at
    // the root, whose base is nullptr.
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass) {
        if (p == pBaseClass)
            return true;
    }
    return false;
}

CObject::~CObject() = default;

CRuntimeClass* CObject::GetThisClass() {
    // As the root, CObject's base class is nullptr, which ends every IsDerivedFrom walk.
    static CRuntimeClass rc = {"CObject", nullptr, nullptr};
    return &rc;
}

CRuntimeClass* CObject::GetRuntimeClass() const {
    return GetThisClass();
}

bool CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}
