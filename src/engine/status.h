// The status lines that the engine sets and the main page's badge is derived from.
#pragma once

#include <string_view>

namespace orvella {

inline constexpr std::string_view kStatusStopped = "정지됨";
inline constexpr std::string_view kStatusLoading = "엔진 로드 중…";
inline constexpr std::string_view kStatusSwitching = "입력 장치 변경 중";
inline constexpr std::string_view kStatusWaiting = "입력 장치 연결 대기 중";
inline constexpr std::string_view kStatusFlowing = "실행 중 (가상마이크 연결됨)";
inline constexpr std::string_view kStatusNoDriver = "실행 중 (가상마이크 드라이버 미설치)";
inline constexpr std::string_view kStatusVmicFailedPrefix = "실행 중 (가상 마이크 열기 실패 — ";
inline constexpr std::string_view kStatusExclusive = "다른 프로그램이 단독으로 사용 중";
inline constexpr std::string_view kStatusBadFormat = "입력 장치 형식 미지원";
inline constexpr std::string_view kStatusOpenFailed = "입력 장치 연결 실패";
inline constexpr std::string_view kStatusPrivacy = "마이크 사용 허용 꺼짐";
inline constexpr std::string_view kStatusDeviceError =
    "오디오 장치 오류 — 마이크를 다시 고르거나 앱을 다시 켜 주세요";

}  // namespace orvella
