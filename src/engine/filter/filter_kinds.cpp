#include "filter/filter_kinds.h"

#include "filter/comm_filter.h"
#include "filter/gw_type_filter.h"
#include "filter/hz_jo_filter.h"

namespace vek {

namespace {

// The order is part of the behaviour: names are compared in it and the first
// match wins. A new kind replaces its nullptr with &NewFilter<TItsClass>.
constexpr TFilterKind kKinds[] = {
    {"常用过滤", "TCommFilter", &NewFilter<TCommFilter>},
    {"号码个数过滤", "TCodeCountFilter", nullptr},
    {"号码和值过滤", "TCodeSumFilter", nullptr},
    {"连续号码过滤", "TSeqCodeCountFilter", nullptr},
    {"定位过滤", "TFreeFilter", nullptr},
    {"冷号过滤", "TCoolFilter", nullptr},
    {"号码匹配过滤", "TShotNumFilter", nullptr},
    {"遗漏总值过滤", "TCodeMissFilter", nullptr},
    {"遗传号码过滤", "TInheritCodeFilter", nullptr},
    {"交集滤除", "TIntersectDeleteFilter", nullptr},
    {"交集保留", "TIntersectKeepFilter", nullptr},
    {"开奖记录过滤", "TKjRecFilter", nullptr},
    {"冷温热号过滤", "THotCodeFilter", nullptr},
    {"数字特征过滤", "TCodeEigenFilter", nullptr},
    {"超级媒体过滤", "TSupMTFilter", nullptr},
    {"余数过滤", "TModCountFilter", nullptr},
    {"号码区间过滤", "TSectionFilter", nullptr},
    {"遗漏区间过滤", "TMissSectionFilter", nullptr},
    {"号码生克过滤", "TXsxkFilter", nullptr},
    {"行列组合过滤", "TRangeFilter", nullptr},
    {"江恩螺旋过滤", "TScrewFilter", nullptr},
    {"号码搭配过滤", "THMDPFilter", nullptr},
    {"号码等级和过滤", "TCodeGradeFilter", nullptr},
    {"散度偏度过滤", "TDisperseFilter", nullptr},
    {"历史排除过滤", "THisItemFilter", nullptr},
    {"差值组合过滤", "TSubCombFilter", nullptr},
    {"和值组合过滤", "TSumCombFilter", nullptr},
    {"分组分布过滤", "THitFBFilter", nullptr},
    {"遗漏尾数过滤", "TMissGWFilter", nullptr},
    {"定位余数过滤", "TPosModFilter", nullptr},
    {"间距个数过滤", "TDisCountFilter", nullptr},
    {"单值排除过滤", "TOneValDelFilter", nullptr},
    {"尾数匹配过滤", "TMantissaFilter", nullptr},
    {"尾数类型过滤", "TGwTypeFilter", &NewFilter<TGwTypeFilter>},
    {"和值奇偶过滤", "THzJoFilter", &NewFilter<THzJoFilter>},
};

}  // namespace

std::span<const TFilterKind> FilterKinds() { return kKinds; }

TFilterCreator FindFilterKind(std::string_view name) {
    for (const auto& k : kKinds)
        if (k.Name == name) return k.Create;
    return nullptr;
}

}  // namespace vek
