// A small scene of its own: a world object with a few children, kept across
// scene loads as a game keeps its root views.
exports.build = function () {
  var world = new VelmarEngine.SceneObject('DemoWorld');
  var names = ['hero', 'npc', 'chest'];
  for (var i = 0; i < names.length; i++) {
    var child = new VelmarEngine.SceneObject(names[i]);
    child.transform.SetParent(world.transform);
  }
  VelmarEngine.VelmarObject.DontDestroyOnLoad(world);
  Game.Log.log('场景对象已创建：' + world.name + '（' + world.transform.childCount + '个子对象）');
  return world;
};
