// A small game written in TypeScript against the generated declarations (build/api/morlune.d.ts):
// compiled by tsc in strict mode, then run by `morlune exec`, so the declarations are checked by the
// compiler and what they promise by the host. It ends with status 0 only when every check held.
import { greet, Score } from './greeting';

const E = VelmarEngine;

function check(ok: boolean, what: string): void {
  if (!ok) throw new Error('check failed: ' + what);
}

Game.Log.log(greet('player'));

// Scene objects, a component made by its type, an enumeration-typed field.
const world = new E.SceneObject('world');
const canvas = world.AddComponent(E.Canvas.GetType()) as VelmarEngine.Canvas;
canvas.renderMode = E.RenderMode.ScreenSpaceOverlay;
check(canvas.renderMode === E.RenderMode.ScreenSpaceOverlay, 'an enumeration field keeps its value');

// Value types: a constructor overload, a field of a value type, a static value.
const hero = new E.SceneObject('hero');
hero.transform.parent = world.transform;
hero.transform.position = new E.Vector3(1, 2, 3);
check(hero.transform.position.y === 2, 'a value-type field');
check(world.transform.childCount === 1, 'a read-only field');
hero.transform.parent = null;  // a field that takes null, though reading it gives a Transform
check(world.transform.childCount === 0, 'null detaches');

// A method with a by-reference parameter gives an array: here only the angle (the axis box is written).
const axis = new E.Vector3();
const [angle] = E.Quaternion.Euler(0, 90, 0).ToAngleAxis(0, axis);
check(Math.abs(angle - 90) < 0.01 && Math.abs(axis.y - 1) < 0.01, 'a by-reference result: ' + angle);

// An enumeration nested in its class.
const image = new E.SceneObject('bar').AddComponent(E.UI.Image.GetType()) as VelmarEngine.UI.Image;
image.type = E.UI.Image.Type.Filled;
check(image.type === E.UI.Image.Type.Filled, 'a nested enumeration');

// A callback typed by the declarations: the timer arrives as a Game.Timer.
const score = new Score();
let calls = 0;
new Game.Timer('tick', 40, 3, (timer: Game.Timer) => {
  calls++;
  score.add(10);
  check(timer.Name === 'tick', 'the callback gets its timer');
  if (calls === 3) {
    Game.Log.log('score ' + score.add(0));
    E.Application.Quit(0);
  }
});
