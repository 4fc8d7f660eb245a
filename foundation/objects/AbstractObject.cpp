/*
 * Splits creation parameters into virtual ParseParam calls, and lets a class reference create
 * instances or be compared by exact type.
 */
#include "foundation/objects/AbstractObject.h"

#include "foundation/text/Routines.h"

void TAbstractObject::ParseParam(const std::string&, const TVariant&)
{
}

void TAbstractObject::ParseParams(std::string_view params)
{
    if (params.empty())
        return;
    TTwoArrayOfString pairs;
    int count = Routines::LF_FormatToken(params, pairs, '\\', '=');
    // Tokens without "=" leave empty pairs at the end; they still reach ParseParam.
    for (int i = 0; i < count; ++i)
        ParseParam(pairs[static_cast<std::size_t>(i)][0], TVariant(pairs[static_cast<std::size_t>(i)][1]));
}

TAbstractObjectPtr TAbstractClass::Create(std::string_view params) const
{
    return m_create ? m_create(params) : nullptr;
}

bool TAbstractClass::operator==(const TAbstractClass& other) const
{
    // Two empty references are equal, an empty and a set one are not; set ones compare the
    // type_info objects, since one type may have several addresses.
    if (!m_type || !other.m_type)
        return m_type == other.m_type;
    return *m_type == *other.m_type;
}
