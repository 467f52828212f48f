// Where a window opened from this one goes: 30 px right of and below this
// window's outer corner, or at (30, 30) when that corner cannot be read.
import type { PhysicalPosition } from '../bridge';

export const CASCADE_OFFSET = 30;

export async function nextWindowPosition(readPosition: () => Promise<PhysicalPosition>): Promise<PhysicalPosition> {
  try {
    const { x, y } = await readPosition();
    if (Number.isFinite(x) && Number.isFinite(y)) return { x: x + CASCADE_OFFSET, y: y + CASCADE_OFFSET };
  } catch {
    // An unreadable position places the window at the fallback.
  }
  return { x: CASCADE_OFFSET, y: CASCADE_OFFSET };
}
