import { afterEach, describe, expect, it } from "vitest";
import { installFakeBridge } from "../../fake/fake_bridge.js";
import { BRIDGE_GLOBAL } from "../bridge/bridge_global";
import { beginProgress, endProgress, followWorkEvents, hideProgress, progress } from "./work_progress";

describe("work progress", () => {
  afterEach(() => {
    hideProgress();
    delete (globalThis as Record<string, unknown>)[BRIDGE_GLOBAL];
  });

  it("takes the running work's steps and pages, and drops other work's, late and malformed events", async () => {
    const fake = installFakeBridge(BRIDGE_GLOBAL);
    const stop = followWorkEvents();
    await Promise.resolve();
    beginProgress("apply", "Aurora");
    fake.emit("work-step", { work: "apply", step: "Downloading…" });
    fake.emit("work-step", { work: "restore", step: "not ours" });
    fake.emit("work-step", { work: "apply", step: 7 });
    fake.emit("work-pages", { work: "apply", pages: [{ title: "Codex", url: "app://-/", outcome: "sideways" }] });
    fake.emit("work-pages", { work: "apply", pages: [{ title: "Codex", url: "app://-/", outcome: "failed", reason: "gone" }] });
    endProgress(null);
    fake.emit("work-step", { work: "apply", step: "after the end" });
    expect(progress()).toMatchObject({
      work: "apply",
      subject: "Aurora",
      steps: ["Downloading…"],
      pages: [{ title: "Codex", url: "app://-/", outcome: "failed", reason: "gone" }],
      ended: { error: null },
    });
    stop();
    beginProgress("restore", null);
    fake.emit("work-step", { work: "restore", step: "unheard" });
    expect(progress()?.steps).toEqual([]);
  });
});
