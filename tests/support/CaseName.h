#pragma once

#include <string>

namespace solvar::test
{

/** Names a case of a table test after its row's name field. */
struct CaseName
{
    template <typename Info>
    std::string operator() (const Info& testInfo) const
    {
        return testInfo.param.name;
    }
};

} // namespace solvar::test
