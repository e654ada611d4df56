// Where two roads cross, titled "<second>与<first>的交叉路口", nearest the vehicle first.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "screens/search/IntersectionList.h"

// Adds the second road's name, a title and the cancel call to IntersectionList, whose constructor
// receives the two-road kind.
class Cell_Src_InterSectionSearchResult : public IntersectionList {
  public:
    static std::shared_ptr<Cell_Src_InterSectionSearchResult> initWithIntersectionRdName_secondRdName_cityCode(
        const std::string& first, const std::string& second, int cityCode);
    Cell_Src_InterSectionSearchResult() : IntersectionList(kSrchIntersectionTwoRoads) {}

    const std::string& secondRdName() const { return m_strSecondRdName; }

  protected:
    // The second road comes first: first road A and second road B give "B与A的交叉路口".
    std::string title() const override { return m_strSecondRdName + "与" + m_strKeyName + "的交叉路口"; }
    void cancelRequest() override;

  private:
    std::string m_strSecondRdName;
};
