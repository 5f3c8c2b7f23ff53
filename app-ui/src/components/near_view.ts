import { createSignal, onCleanup, type Accessor } from "solid-js";

// Becomes true once the element comes near the visible area, so cards far down a long list
// neither fetch nor decode their pictures until the user scrolls to them.
export function createNearView(margin = "400px"): [Accessor<boolean>, (el: Element) => void] {
  const [near, setNear] = createSignal(typeof IntersectionObserver === "undefined");
  let observer: IntersectionObserver | undefined;
  const track = (el: Element) => {
    if (near()) return;
    observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) {
          setNear(true);
          observer?.disconnect();
        }
      },
      { rootMargin: margin },
    );
    observer.observe(el);
  };
  onCleanup(() => observer?.disconnect());
  return [near, track];
}
