// Mistakes the declarations must catch; api.mistyped_game_is_refused expects each of these errors.
new VelmarEngine.SceneObject(42);                           // TS2345: the name is a string
VelmarEngine.Transform.GetType().IsSubclassOf('Component');  // TS2345: a string for a Type
new VelmarEngine.Transform();                               // TS2674: made by the host only
const anchor: VelmarEngine.UI.TextAnchor = VelmarEngine.UI.TextAnchor.Nowhere;  // TS2339: no such value
Game.Log.logg('typo');                                      // TS2551: no such member (did you mean log?)
const count: string = new VelmarEngine.SceneObject('x').transform.childCount;  // TS2322: a number
