// The main page's elements, and the state that more than one of its modules reads.
import { $ } from "../common.js";

const IDS = `liveBadge liveText inputSel muteBtn muteWave muteSlash volRange volFill volNum nsCard
  nsToggle nsSub gateCard gateToggle meter meterFill meterHandle alertSlot causeSlot lvlRow lvlIn
  lvlOut setBtn helpBtn setDot`;

export const el = Object.fromEntries(IDS.split(/\s+/).map((id) => [id, $(id)]));

export const state = {
  /** The page's copy of the settings; null until they have arrived. */
  cfg: null,
  /** The last input-flow state; null until the first. */
  micState: null,
  engineLink: { kind: "off", text: "정지됨", retry: false, cause: "", cause_text: "" },
  lastMeter: 0,
  /** Which programs record from the virtual microphone, as one text; null for none. */
  usingApp: null,
  /** The save failure that the badge shows until `flashUntil`. */
  flashMsg: null,
  flashUntil: 0,
};

export const WAITING_TEXT = "입력 장치 연결 대기 중";

export const micWaiting = () => Boolean(state.micState?.waiting);
