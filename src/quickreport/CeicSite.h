#pragma once

namespace velmora {

// What the quick reports and the China map page share of the centre's site.
inline constexpr char ceicProbePath[] = "/m/list.jsp";
inline constexpr char ceicBusyText[] = "国内数据服务器繁忙暂时不能访问...";

} // namespace velmora
