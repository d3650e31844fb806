// RegistrationList: every class, enumeration and module the scripts see, in the one order the VM registers
// them. Wraps.h declares the wrappers from it, ZynRegister registers from it, and the registration test
// checks the VM against it. Adding a script class is one line here (and its wrapper beside its
// neighbours'); nothing else lists classes.
//
// An entry's state says how far it is built:
//   BUILT    wired to its wrapper (<Name>Wrap::Register, or the <Outer>_<Name>Enum function of an enumeration);
//   PENDING  listed by the game's registration order but not built yet: skipped, and counted by the test;
//   EXTRA    registered although the game's list does not name it, because scripts need it; it comes after
//            the listed entries of its module.
// Modules: Engine = "VelmarEngine", UI = "VelmarEngine.UI", Tween = "Tween", Game = "Game".
// CLASS(state, module, Name, base path)    — base "" for none; the path is resolved from the top level.
// ENUM(state, module, Name)                — an enumeration by its short name in the module.
// NESTED(state, module, Outer, Name)       — an enumeration inside the class Outer of the module.
#pragma once

// Holds the script-visible types as one macro that takes three other macros and applies them to
// each entry, so every user gets the same entries in the same order. Order matters: a base must
// stand above the classes that name it, and an outer class above its nested enumerations. Modules
// follow suit, since Game's UIPolygon derives from a UI class and Tween's UITweener from an Engine
// one. The whole list is one logical line: every line but the last ends in a backslash, and notes
// inside need the block form, because a line comment would swallow all later entries.
#define MORLUNE_REGISTRATION_LIST(CLASS, ENUM, NESTED)                            \
  /* 1. Module VelmarEngine: the engine's core classes. */                        \
  CLASS(BUILT, Engine, VelmarObject, "")                                          \
  CLASS(BUILT, Engine, Type, "")                                                  \
  CLASS(BUILT, Engine, Component, "VelmarEngine.VelmarObject")                    \
  CLASS(BUILT, Engine, Behaviour, "VelmarEngine.Component")                       \
  CLASS(BUILT, Engine, ScriptBehaviour, "VelmarEngine.Behaviour")                 \
  CLASS(BUILT, Engine, Collider, "VelmarEngine.Component")                        \
  CLASS(BUILT, Engine, Texture, "VelmarEngine.VelmarObject")                      \
  CLASS(BUILT, Engine, Renderer, "VelmarEngine.Component")                        \
  CLASS(BUILT, Engine, Prefs, "")                                                 \
  CLASS(BUILT, Engine, Sprite, "VelmarEngine.VelmarObject")                       \
  CLASS(BUILT, Engine, AnimationCurve, "")                                        \
  CLASS(BUILT, Engine, AsyncOperation, "")                                        \
  CLASS(BUILT, Engine, BoxCollider, "VelmarEngine.Collider")                      \
  CLASS(BUILT, Engine, TextAsset, "VelmarEngine.VelmarObject")                    \
  CLASS(BUILT, Engine, Shader, "VelmarEngine.VelmarObject")                       \
  CLASS(BUILT, Engine, Material, "VelmarEngine.VelmarObject")                     \
  CLASS(BUILT, Engine, Texture2D, "VelmarEngine.Texture")                         \
  CLASS(BUILT, Engine, RenderTexture, "VelmarEngine.Texture")                     \
  CLASS(BUILT, Engine, MeshRenderer, "VelmarEngine.Renderer")                     \
  CLASS(BUILT, Engine, SkinnedMeshRenderer, "VelmarEngine.Renderer")              \
  CLASS(BUILT, Engine, ParticleRenderer, "VelmarEngine.Renderer")                 \
  CLASS(BUILT, Engine, SceneObject, "VelmarEngine.VelmarObject")                  \
  CLASS(BUILT, Engine, Transform, "VelmarEngine.Component")                       \
  CLASS(BUILT, Engine, Animator, "VelmarEngine.Behaviour")                        \
  CLASS(BUILT, Engine, Camera, "VelmarEngine.Behaviour")                          \
  CLASS(BUILT, Engine, RectFrame, "VelmarEngine.Transform")                       \
  CLASS(BUILT, Engine, ParticleSystem, "VelmarEngine.Component")                  \
  CLASS(BUILT, Engine, AudioSource, "VelmarEngine.Behaviour")                     \
  CLASS(BUILT, Engine, AudioClip, "VelmarEngine.VelmarObject")                    \
  CLASS(BUILT, Engine, PointerEventData, "")                                      \
  /* The UI behaviour base registers after the canvas, so the canvas names the */ \
  /* nearest registered class of its engine hierarchy. */                         \
  CLASS(BUILT, Engine, Canvas, "VelmarEngine.ScriptBehaviour")                    \
  CLASS(BUILT, Engine, CanvasGroup, "VelmarEngine.Behaviour")                     \
  CLASS(BUILT, Engine, UIBehaviour, "VelmarEngine.ScriptBehaviour")               \
  CLASS(BUILT, Engine, Application, "")                                           \
  CLASS(BUILT, Engine, Resolution, "")                                            \
  CLASS(BUILT, Engine, Screen, "")                                                \
  CLASS(BUILT, Engine, Time, "")                                                  \
  CLASS(BUILT, Engine, RectFrameUtility, "")                                      \
  CLASS(BUILT, Engine, SystemInfo, "")                                            \
  CLASS(BUILT, Engine, Graphics, "")                                              \
  CLASS(BUILT, Engine, SceneManager, "")                                          \
  CLASS(BUILT, Engine, Color, "")                                                 \
  CLASS(BUILT, Engine, Color32, "")                                               \
  CLASS(BUILT, Engine, Vector2, "")                                               \
  CLASS(BUILT, Engine, Vector3, "")                                               \
  CLASS(BUILT, Engine, Vector4, "")                                               \
  CLASS(BUILT, Engine, Bounds, "")                                                \
  CLASS(BUILT, Engine, Quaternion, "")                                            \
  CLASS(BUILT, Engine, Rect, "")                                                  \
  CLASS(BUILT, Engine, RectOffset, "")                                            \
  CLASS(BUILT, Engine, Keyframe, "")                                              \
  CLASS(BUILT, Engine, JavaObject, "")                                            \
  CLASS(BUILT, Engine, JavaClass, "VelmarEngine.JavaObject")                      \
  /* Scripts need these too: pointer events, input and its touches, the */       \
  /* application's own templates loaded by name, fonts, sprite renderers and */   \
  /* the screen capture that script tests read pixels through. */                 \
  CLASS(EXTRA, Engine, EventSystem, "VelmarEngine.UIBehaviour")                   \
  CLASS(EXTRA, Engine, Input, "")                                                 \
  CLASS(EXTRA, Engine, Touch, "")                                                 \
  CLASS(EXTRA, Engine, Resources, "")                                             \
  CLASS(EXTRA, Engine, SpriteRenderer, "VelmarEngine.Renderer")                   \
  CLASS(EXTRA, Engine, ScreenCapture, "")                                         \
  CLASS(EXTRA, Engine, Font, "VelmarEngine.VelmarObject")                         \
  /* 2. Module VelmarEngine.UI. */                                                \
  CLASS(BUILT, UI, Graphic, "VelmarEngine.UIBehaviour")                           \
  CLASS(BUILT, UI, MaskableGraphic, "VelmarEngine.UI.Graphic")                    \
  CLASS(BUILT, UI, Selectable, "VelmarEngine.UIBehaviour")                        \
  CLASS(BUILT, UI, Text, "VelmarEngine.UI.MaskableGraphic")                       \
  CLASS(BUILT, UI, UIText, "VelmarEngine.UI.Text")                              \
  CLASS(BUILT, UI, UITextUrl, "VelmarEngine.ScriptBehaviour")                   \
  CLASS(BUILT, UI, Image, "VelmarEngine.UI.MaskableGraphic")                      \
  CLASS(BUILT, UI, RawImage, "VelmarEngine.UI.MaskableGraphic")                   \
  CLASS(BUILT, UI, ActiveToggle, "VelmarEngine.UIBehaviour")                      \
  CLASS(BUILT, UI, ActiveToggleGroup, "VelmarEngine.UIBehaviour")                 \
  CLASS(BUILT, UI, Slider, "VelmarEngine.UI.Selectable")                          \
  CLASS(BUILT, UI, ScrollView, "VelmarEngine.UIBehaviour")                        \
  CLASS(BUILT, UI, Scrollbar, "VelmarEngine.UI.Selectable")                       \
  CLASS(BUILT, UI, Dropdown, "VelmarEngine.UI.Selectable")                        \
  CLASS(BUILT, UI, InputField, "VelmarEngine.UI.Selectable")                      \
  CLASS(BUILT, UI, LayoutElement, "VelmarEngine.UIBehaviour")                     \
  CLASS(EXTRA, UI, Button, "VelmarEngine.UI.Selectable")                          \
  CLASS(EXTRA, UI, CanvasScaler, "VelmarEngine.UIBehaviour")                      \
  CLASS(EXTRA, UI, Toggle, "VelmarEngine.UI.Selectable")                          \
  CLASS(EXTRA, UI, ToggleGroup, "VelmarEngine.UIBehaviour")                       \
  CLASS(EXTRA, UI, Mask, "VelmarEngine.UIBehaviour")                              \
  CLASS(EXTRA, UI, RectMask2D, "VelmarEngine.UIBehaviour")                        \
  /* 3. Module Tween. */                                                          \
  CLASS(BUILT, Tween, UITweener, "VelmarEngine.ScriptBehaviour")                  \
  CLASS(BUILT, Tween, TweenAlpha, "Tween.UITweener")                              \
  CLASS(BUILT, Tween, TweenSkinAlpha, "Tween.UITweener")                          \
  CLASS(BUILT, Tween, TweenColor, "Tween.UITweener")                              \
  CLASS(BUILT, Tween, TweenPath, "Tween.UITweener")                               \
  CLASS(BUILT, Tween, TweenPosition, "Tween.UITweener")                           \
  CLASS(BUILT, Tween, TweenTarget, "Tween.UITweener")                             \
  CLASS(BUILT, Tween, TweenRotation, "Tween.UITweener")                           \
  CLASS(BUILT, Tween, TweenScale, "Tween.UITweener")                              \
  CLASS(BUILT, Tween, TweenSlider, "Tween.UITweener")                             \
  CLASS(BUILT, Tween, TweenImageFillAmount, "Tween.UITweener")                    \
  /* 4. Module Game. */                                                           \
  CLASS(BUILT, Game, UIClickListener, "VelmarEngine.ScriptBehaviour")             \
  CLASS(BUILT, Game, UIDragListener, "VelmarEngine.ScriptBehaviour")              \
  CLASS(BUILT, Game, UITouchListener, "VelmarEngine.ScriptBehaviour")             \
  CLASS(BUILT, Game, InputListener, "VelmarEngine.ScriptBehaviour")               \
  CLASS(BUILT, Game, UnitStateListener, "VelmarEngine.ScriptBehaviour")           \
  CLASS(BUILT, Game, JoystickListener, "VelmarEngine.ScriptBehaviour")            \
  CLASS(BUILT, Game, UIPointerDownListener, "VelmarEngine.ScriptBehaviour")       \
  CLASS(BUILT, Game, UIPointerUpListener, "VelmarEngine.ScriptBehaviour")         \
  CLASS(BUILT, Game, UIPointerExitListener, "VelmarEngine.ScriptBehaviour")       \
  CLASS(BUILT, Game, ArrayHelper, "")                                             \
  CLASS(BUILT, Game, ByteArray, "")                                               \
  CLASS(BUILT, Game, UnitFollower, "VelmarEngine.ScriptBehaviour")                \
  CLASS(BUILT, Game, ParticleFollower, "VelmarEngine.ScriptBehaviour")            \
  CLASS(BUILT, Game, ResLoader, "VelmarEngine.ScriptBehaviour")                   \
  CLASS(BUILT, Game, Asset, "")                                                   \
  CLASS(BUILT, Game, RequestBase, "")                                             \
  CLASS(BUILT, Game, AssetRequest, "Game.RequestBase")                            \
  CLASS(BUILT, Game, DownloadRequest, "Game.RequestBase")                         \
  CLASS(BUILT, Game, RangeLoader, "VelmarEngine.ScriptBehaviour")                 \
  CLASS(BUILT, Game, TileMap, "VelmarEngine.ScriptBehaviour")                     \
  CLASS(BUILT, Game, Tools, "")                                                   \
  CLASS(BUILT, Game, ElementsMapper, "VelmarEngine.ScriptBehaviour")              \
  CLASS(BUILT, Game, MapViewportChecker, "VelmarEngine.ScriptBehaviour")          \
  CLASS(BUILT, Game, TransformFollower, "VelmarEngine.ScriptBehaviour")           \
  CLASS(BUILT, Game, Timer, "")                                                   \
  CLASS(BUILT, Game, EditorUtility, "")                                           \
  CLASS(BUILT, Game, Profiler, "")                                                \
  CLASS(BUILT, Game, SpecialAnimationPlayer, "VelmarEngine.ScriptBehaviour")      \
  CLASS(BUILT, Game, Invoker, "VelmarEngine.ScriptBehaviour")                     \
  CLASS(BUILT, Game, UGUIAltas, "VelmarEngine.ScriptBehaviour")                   \
  CLASS(BUILT, Game, SystemSDK, "VelmarEngine.ScriptBehaviour")                   \
  CLASS(BUILT, Game, FixedMessageBox, "")                                         \
  CLASS(BUILT, Game, BuildDefines, "")                                            \
  CLASS(BUILT, Game, AfterImageEffects, "VelmarEngine.ScriptBehaviour")           \
  CLASS(BUILT, Game, CameraEffect, "VelmarEngine.ScriptBehaviour")                \
  CLASS(BUILT, Game, WebPMapLoader, "VelmarEngine.ScriptBehaviour")               \
  CLASS(BUILT, Game, IosSdk, "VelmarEngine.ScriptBehaviour")                      \
  CLASS(BUILT, Game, DonotDestroyManager, "")                                     \
  CLASS(BUILT, Game, Config, "")                                                  \
  CLASS(BUILT, Game, Log, "")                                                     \
  CLASS(BUILT, Game, CustomBehaviour, "VelmarEngine.ScriptBehaviour")             \
  CLASS(BUILT, Game, UIFixedList, "Game.CustomBehaviour")                         \
  CLASS(BUILT, Game, UIList, "Game.CustomBehaviour")                              \
  CLASS(BUILT, Game, UIListItem, "Game.CustomBehaviour")                          \
  CLASS(BUILT, Game, UIGroupList, "Game.CustomBehaviour")                         \
  CLASS(BUILT, Game, UIGroupListItem, "Game.CustomBehaviour")                     \
  CLASS(BUILT, Game, UIPolygon, "VelmarEngine.UI.Graphic")                        \
  CLASS(BUILT, Game, DynCaller, "")                                               \
  CLASS(BUILT, Game, MemValueRegister, "")                                        \
  /* The voice chat adapter, and last the voice SDK's context interface. */       \
  CLASS(BUILT, Game, IKeloVoiceEngine, "")                                        \
  CLASS(BUILT, Game, KeloVoiceEngine, "Game.IKeloVoiceEngine")                    \
  CLASS(BUILT, Game, AudioPlayDelegateImpl, "")                                   \
  CLASS(BUILT, Game, AudioRecordDelegateImpl, "")                                 \
  CLASS(BUILT, Game, ConvertTextDelegateImpl, "")                                 \
  CLASS(BUILT, Game, FileDownloadDelegateImpl, "")                                \
  CLASS(BUILT, Game, FileUploadDelegateImpl, "")                                  \
  CLASS(BUILT, Game, IKeloContext, "")                                            \
  /* Scripts put the press scale on the buttons they build. */                    \
  CLASS(EXTRA, Game, UIButtonScale, "VelmarEngine.ScriptBehaviour")               \
  /* 5. Enumerations. Module VelmarEngine: the engine's and the runtime's. */     \
  ENUM(BUILT, Engine, HideFlags)                                                  \
  ENUM(BUILT, Engine, MemberTypes)                                                \
  ENUM(BUILT, Engine, BindingFlags)                                               \
  ENUM(BUILT, Engine, TextureFormat)                                              \
  ENUM(BUILT, Engine, FilterMode)                                                 \
  ENUM(BUILT, Engine, TextureWrapMode)                                            \
  ENUM(BUILT, Engine, RenderTextureFormat)                                        \
  ENUM(BUILT, Engine, ShadowCastingMode)                                          \
  ENUM(BUILT, Engine, LightProbeUsage)                                            \
  ENUM(BUILT, Engine, ReflectionProbeUsage)                                       \
  ENUM(BUILT, Engine, MotionVectorGenerationMode)                                 \
  ENUM(BUILT, Engine, SpritePackingMode)                                          \
  ENUM(BUILT, Engine, SpritePackingRotation)                                      \
  ENUM(BUILT, Engine, SpriteMeshType)                                             \
  ENUM(BUILT, Engine, SpriteDrawMode)                                             \
  ENUM(BUILT, Engine, ParticleSystemSimulationSpace)                              \
  ENUM(BUILT, Engine, ParticleSystemScalingMode)                                  \
  ENUM(BUILT, Engine, ParticleSystemStopBehavior)                                 \
  ENUM(BUILT, Engine, ParticleSystemRenderMode)                                   \
  ENUM(BUILT, Engine, ParticleSystemSortMode)                                     \
  ENUM(BUILT, Engine, ParticleSystemCurveMode)                                    \
  ENUM(BUILT, Engine, AnimatorCullingMode)                                        \
  ENUM(BUILT, Engine, AnimatorUpdateMode)                                         \
  ENUM(BUILT, Engine, AnimatorRecorderMode)                                       \
  ENUM(BUILT, Engine, AvatarIKGoal)                                               \
  ENUM(BUILT, Engine, AvatarTarget)                                               \
  ENUM(BUILT, Engine, HumanBodyBones)                                             \
  ENUM(BUILT, Engine, CameraClearFlags)                                           \
  ENUM(BUILT, Engine, CameraType)                                                 \
  ENUM(BUILT, Engine, CameraEvent)                                                \
  ENUM(BUILT, Engine, OpaqueSortMode)                                             \
  ENUM(BUILT, Engine, TransparencySortMode)                                       \
  ENUM(BUILT, Engine, DepthTextureMode)                                           \
  ENUM(BUILT, Engine, RenderingPath)                                              \
  ENUM(BUILT, Engine, AudioRolloffMode)                                           \
  ENUM(BUILT, Engine, AudioVelocityUpdateMode)                                    \
  ENUM(BUILT, Engine, AudioClipLoadType)                                          \
  ENUM(BUILT, Engine, AudioDataLoadState)                                         \
  ENUM(BUILT, Engine, AudioCompressionFormat)                                     \
  ENUM(BUILT, Engine, FFTWindow)                                                  \
  ENUM(BUILT, Engine, RenderMode)                                                 \
  ENUM(BUILT, Engine, AdditionalCanvasShaderChannels)                             \
  ENUM(BUILT, Engine, RuntimePlatform)                                            \
  ENUM(BUILT, Engine, SystemLanguage)                                             \
  ENUM(BUILT, Engine, NetworkReachability)                                        \
  ENUM(BUILT, Engine, LogType)                                                    \
  ENUM(BUILT, Engine, ScreenOrientation)                                          \
  ENUM(BUILT, Engine, BatteryStatus)                                              \
  ENUM(BUILT, Engine, DeviceType)                                                 \
  ENUM(BUILT, Engine, GraphicsDeviceType)                                         \
  ENUM(BUILT, Engine, CopyTextureSupport)                                         \
  ENUM(BUILT, Engine, NPOTSupport)                                                \
  ENUM(BUILT, Engine, OperatingSystemFamily)                                      \
  ENUM(BUILT, Engine, MeshTopology)                                               \
  ENUM(BUILT, Engine, CubemapFace)                                                \
  ENUM(BUILT, Engine, LoadSceneMode)                                              \
  ENUM(BUILT, Engine, UnloadSceneOptions)                                         \
  ENUM(BUILT, Engine, SendMessageOptions)                                         \
  ENUM(BUILT, Engine, PrimitiveType)                                              \
  ENUM(BUILT, Engine, Space)                                                      \
  ENUM(BUILT, Engine, KeyCode)                                                    \
  ENUM(BUILT, Engine, TouchPhase)                                                 \
  ENUM(BUILT, Engine, TouchType)                                                  \
  ENUM(BUILT, Engine, IMECompositionMode)                                         \
  ENUM(BUILT, Engine, DeviceOrientation)                                          \
  ENUM(BUILT, Engine, FullScreenMode)                                             \
  ENUM(BUILT, Engine, ThreadPriority)                                             \
  ENUM(BUILT, Engine, ColorSpace)                                                 \
  ENUM(BUILT, Engine, FogMode)                                                    \
  ENUM(BUILT, Engine, LightType)                                                  \
  ENUM(BUILT, Engine, LightShadows)                                               \
  ENUM(BUILT, Engine, QueryTriggerInteraction)                                    \
  ENUM(BUILT, Engine, CollisionDetectionMode)                                     \
  ENUM(BUILT, Engine, ForceMode)                                                  \
  ENUM(BUILT, Engine, RigidbodyConstraints)                                       \
  NESTED(BUILT, Engine, Texture2D, EXRFlags)                                      \
  NESTED(BUILT, Engine, Camera, GateFitMode)                                      \
  NESTED(BUILT, Engine, Camera, MonoOrStereoscopicEye)                            \
  NESTED(BUILT, Engine, RectFrame, Axis)                                          \
  NESTED(BUILT, Engine, RectFrame, Edge)                                          \
  NESTED(BUILT, Engine, PointerEventData, InputButton)                            \
  /* Module VelmarEngine.UI. */                                                   \
  ENUM(BUILT, UI, CanvasUpdate)                                                   \
  ENUM(BUILT, UI, TextAnchor)                                                     \
  ENUM(BUILT, UI, HorizontalWrapMode)                                             \
  ENUM(BUILT, UI, VerticalWrapMode)                                               \
  ENUM(BUILT, UI, FontStyle)                                                      \
  ENUM(BUILT, UI, TouchScreenKeyboardType)                                        \
  NESTED(BUILT, UI, Selectable, Transition)                                       \
  NESTED(BUILT, UI, Image, Type)                                                  \
  NESTED(BUILT, UI, Image, FillMethod)                                            \
  NESTED(BUILT, UI, Slider, Direction)                                            \
  NESTED(BUILT, UI, ScrollView, MovementType)                                     \
  NESTED(BUILT, UI, ScrollView, ScrollbarVisibility)                              \
  NESTED(BUILT, UI, Scrollbar, Direction)                                         \
  NESTED(BUILT, UI, InputField, ContentType)                                      \
  NESTED(BUILT, UI, InputField, InputType)                                        \
  NESTED(BUILT, UI, InputField, CharacterValidation)                              \
  NESTED(BUILT, UI, InputField, LineType)                                         \
  NESTED(EXTRA, UI, CanvasScaler, ScaleMode)                                      \
  NESTED(EXTRA, UI, CanvasScaler, ScreenMatchMode)                                \
  NESTED(EXTRA, UI, CanvasScaler, Unit)                                           \
  /* Module Tween. */                                                             \
  NESTED(BUILT, Tween, UITweener, Method)                                         \
  NESTED(BUILT, Tween, UITweener, Style)                                          \
  ENUM(BUILT, Tween, Direction)                                                   \
  /* The rest of the tweens' enumerations, published with Direction. */          \
  ENUM(EXTRA, Tween, Trigger)                                                     \
  ENUM(EXTRA, Tween, EnableCondition)                                             \
  ENUM(EXTRA, Tween, DisableCondition)                                            \
  /* Module Game. */                                                              \
  ENUM(BUILT, Game, QuakeDirection)                                               \
  ENUM(BUILT, Game, AssetPriority)

/// What CustomRegister adds after the list: the script-facing data component of module Game.
#define MORLUNE_CUSTOM_REGISTRATION_LIST(CLASS, ENUM, NESTED) CLASS(BUILT, Game, UserData, "")

// These four macros turn the short module word of an entry into the path scripts use. The ending
// of each name is exactly that word, so an expansion can paste it on: Engine in CLASS(BUILT,
// Engine, Camera, ...) selects this macro and gives "VelmarEngine". A new module word in the list
// needs a matching macro here. The macros do not reach the base paths in the list or the module
// strings in the wrappers, which are written out in full, so changing a path means changing those
// as well.
#define MORLUNE_MODULE_Engine "VelmarEngine"
// The path has a dot because this module sits inside VelmarEngine, and for that reason the short
// word UI differs from the path. A base in this module is spelled from the top level, as in
// "VelmarEngine.UI.Graphic"; "UI.Graphic" would not match.
#define MORLUNE_MODULE_UI "VelmarEngine.UI"
// Word and path are the same here, but the macro is still needed, since an expansion looks up
// every module in the same way. The tween classes use the path in their base, "Tween.UITweener".
// The module also has an enumeration called Direction, which does not clash with those nested in
// Slider and Scrollbar: their functions carry the outer name, as in Slider_DirectionEnum, while
// this one is DirectionEnum.
#define MORLUNE_MODULE_Tween "Tween"
// Also serves the separate custom list, whose UserData entry is placed in Game. Wrapper names are
// built from the class name alone, without the module, so a class added to Game must not reuse a
// name already listed in another module, or both would claim the same wrapper.
#define MORLUNE_MODULE_Game "Game"
