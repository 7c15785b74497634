// Run-time class information: the name of a class and how to create an
// object of it, as the framework needs to build the document, frame and
// view of a document template.
#pragma once

class CObject;

// One instance exists per class. The macros below create it on first use and return a pointer to
// it.
struct CRuntimeClass {
    const char* m_lpszClassName;
    CObject* (*m_pfnCreateObject)();
    // The class this one derives from, or nullptr for the root; IsDerivedFrom follows it.
    const CRuntimeClass* m_pBaseClass;

    // A new object of the class, or nullptr when it cannot be created.
    CObject* CreateObject() const;
    // True when pBaseClass is this class or any class on its base chain.
    bool IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

// The class information of a class, obtained by calling its static GetThisClass.
#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

// GetRuntimeClass is declared override, so the class must derive from one that declares it
// virtual. The macro leaves the access level at public for whatever comes after it.
#define DECLARE_DYNAMIC(class_name)                                                                \
public:                                                                                            \
    static CRuntimeClass* GetThisClass();                                                          \
    CRuntimeClass* GetRuntimeClass() const override;

// Adds a static factory that IMPLEMENT_DYNCREATE defines and stores in the class information.
#define DECLARE_DYNCREATE(class_name)                                                              \
    DECLARE_DYNAMIC(class_name)                                                                    \
    static CObject* CreateObject();

// The record is a function-local static, filled on the first call. Its name is the class name as a
// string, and its base link comes from calling the base class's GetThisClass.
#define IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, pfnNew)                               \
    CRuntimeClass* class_name::GetThisClass() {                                                    \
        static CRuntimeClass rc = {#class_name, pfnNew, base_class_name::GetThisClass()};          \
        return &rc;                                                                                \
    }                                                                                              \
    CRuntimeClass* class_name::GetRuntimeClass() const {                                           \
        return class_name::GetThisClass();                                                         \
    }

// Without a factory, CreateObject on this class gives nullptr.
#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                             \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, nullptr)

// The factory uses new with no arguments, so the class needs a default constructor.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                           \
    CObject* class_name::CreateObject() {                                                          \
        return new class_name;                                                                     \
    }                                                                                              \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, &class_name::CreateObject)
