#pragma once
// CObject: the root of the framework's class tree. Derived objects are
// destroyed through it and, as in MFC, are not copied through it.

class CObject {
public:
    virtual ~CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

protected:
    CObject() = default;
};
